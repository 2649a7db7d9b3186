// Which desktop the pages run on. On Linux neither isMac nor isWindows holds; the pages
// treat Linux as the non-Mac desktop.
import * as os from '@shell/os.js';
import { open } from '@shell/shell.js';

const platformText = () => (typeof navigator !== 'undefined' && navigator.platform) || '';

export const isMac = platformText().includes('Mac');
export const isWindows = platformText().includes('Win');

export const arch = () => os.arch();
export const platform = () => os.platform();
export const version = () => os.version();

export const SCREEN_CAPTURE_PRIVACY =
  'x-apple.systempreferences:com.apple.preference.security?Privacy_ScreenCapture';

// Asks the system to open its screen-recording privacy settings. Resolves true when it was
// asked, false when this desktop has no such permission (X11 lets any client read the
// screen), in which case nothing is opened and the caller says so.
export async function openScreenCapturePrivacy(mac = isMac) {
  if (!mac) return false;
  await open(SCREEN_CAPTURE_PRIVACY);
  return true;
}
