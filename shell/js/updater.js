// The shell's updater. `check` answers { available, version, currentVersion, body, managed }:
// `body` is the manifest's notes, to be shown as plain text; `managed` is true when the program
// was installed by the system's package manager, which then updates it instead. `downloadAndInstall` resolves once the
// verified package is in place; every failure rejects with a text and leaves the installed
// program as it was.
import { invoke } from './core.js';

export const check = () => invoke('plugin:updater|check');
export const downloadAndInstall = () => invoke('plugin:updater|download_and_install');
