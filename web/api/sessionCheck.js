// The periodic session check. It is given the request that asks the service, so that the
// client's request hook can start it without this module knowing the client.
import { currentLabel } from '@shell/core.js';
import { setSettings } from '@/store/settings.js';
import { uiStore } from '@/store/index.js';
import { errorText } from './errors.js';

export const CHECK_INTERVAL_MS = 600000;
const CHECKING_WINDOWS = ['main', 'quick'];

export const dropSession = () => setSettings({ token: '', user: null });

// Checks the session at most once per 10 minutes per window, and only in the windows that
// work with the service on the user's behalf. The check's own request finds the flag set,
// so it never starts another.
export function checkSession(token, skip, checkRequest, store = uiStore) {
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
  // The error of a failed request holds the signed body with the token: only its text is logged.
  return checkRequest()
    .then((reply) => {
      if (reply && reply.data && reply.data.logout === true) return dropSession();
      return undefined;
    })
    .catch((e) => console.error('userCheck err', errorText(e)));
}
