// The shell's updater. `check` answers { available, version, currentVersion, body }: `body` is
// the manifest's notes, to be shown as plain text. `downloadAndInstall` resolves once the
// verified package is in place; every failure rejects with a text and leaves the installed
// program as it was.
import { invoke } from './core.js';

export const check = () => invoke('plugin:updater|check');
export const downloadAndInstall = () => invoke('plugin:updater|download_and_install');
