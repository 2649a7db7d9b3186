// The session with the remote service: the launch report and the periodic check.
import { invoke } from '@shell/core.js';
import { setSettings } from '@/store/settings.js';
import { uiStore } from '@/store/index.js';
import { CustomErr, ChainBreakErr } from './errors.js';
import { userCheckRequest, userLaunchRequest } from './userApi.js';
import { checkSession, dropSession, CHECK_INTERVAL_MS } from './sessionCheck.js';

export { CHECK_INTERVAL_MS };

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

export const userCheck = (token, skip, store = uiStore) =>
  checkSession(token, skip, userCheckRequest, store);
