// The session with the remote service: the launch report and the periodic check.
import { invoke, currentLabel } from '@shell/core.js';
import { setSettings } from '@/store/settings.js';
import { uiStore } from '@/store/index.js';
import { CustomErr, ChainBreakErr } from './errors.js';
import { userCheckRequest, userLaunchRequest } from './userApi.js';

export const CHECK_INTERVAL_MS = 600000;
const CHECKING_WINDOWS = ['main', 'quick'];

const dropSession = () => setSettings({ token: '', user: null });

export async function userLaunch(body) {
  const reply = await userLaunchRequest(body);
  const data = (reply && reply.data) || {};
  const msg = (reply && reply.msg) || '';
  if (reply && reply.code === 3) {
    if (data.relaunch === true) {
      await dropSession();
      // The user must still be told why, even if the window cannot be shown.
      await invoke('show_window', { label: 'settings' }).catch((e) =>
        console.error('show_window err', e),
      );
    }
    throw CustomErr(msg);
  }
  if (!reply || reply.code !== 1 || !data.token) throw ChainBreakErr(msg);
  await setSettings({ token: data.token, user: data.user ?? null });
}

// Checks the session at most once per 10 minutes per window, and only in the windows that
// work with the service on the user's behalf. The check's own request finds the flag set,
// so it never starts another.
export function userCheck(token, skip, store = uiStore) {
  let label;
  try {
    label = currentLabel();
  } catch {
    return Promise.resolve();
  }
  if (!token || skip || !CHECKING_WINDOWS.includes(label) || store.state.app.isUserChecked) {
    return Promise.resolve();
  }
  store.commit('app/setUserChecked', true);
  setTimeout(() => store.commit('app/setUserChecked', false), CHECK_INTERVAL_MS);
  return userCheckRequest()
    .then((reply) => {
      if (reply && reply.data && reply.data.logout === true) return dropSession();
      return undefined;
    })
    .catch((e) => console.error('userCheck err', e));
}
