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

// Only meaningful on macOS; the shell opens http(s) addresses only, so elsewhere this is
// refused and nothing opens.
export const openScreenCapturePrivacy = () =>
  open('x-apple.systempreferences:com.apple.preference.security?Privacy_ScreenCapture');
