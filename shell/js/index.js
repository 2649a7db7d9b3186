// The page-side shell API, one namespace per facility.
export { invoke, listen, once, emit, currentLabel } from './core.js';
export * as window from './window.js';
export * as dialog from './dialog.js';
export * as http from './http.js';
export * as fs from './fs.js';
export * as os from './os.js';
export * as path from './path.js';
export * as process from './process.js';
export * as app from './app.js';
export * as cli from './cli.js';
export * as clipboard from './clipboard.js';
export * as shell from './shell.js';
export * as globalShortcut from './globalShortcut.js';
export * as store from './store.js';
export * as log from './log.js';
export * as autostart from './autostart.js';
export * as updater from './updater.js';
