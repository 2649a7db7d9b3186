// Path operations and the user's folders, answered natively so that they follow the
// system's rules.
import { invoke } from './core.js';

const op = (name, args) => invoke(`plugin:path|${name}`, args);

export const sep = '/';
export const join = (...paths) => op('join', { paths });
export const resolve = (...paths) => op('resolve', { paths });
export const normalize = (path) => op('normalize', { path });
export const dirname = (path) => op('dirname', { path });
export const basename = (path, ext) => op('basename', { path, ext: ext ?? null });
export const extname = (path) => op('extname', { path });
export const homeDir = () => op('home_dir');
export const appConfigDir = () => op('app_config_dir');
export const appDataDir = () => op('app_data_dir');
export const appLogDir = () => op('app_log_dir');
export const desktopDir = () => op('desktop_dir');
export const documentDir = () => op('document_dir');
export const downloadDir = () => op('download_dir');
export const pictureDir = () => op('picture_dir');
export const tempDir = () => op('temp_dir');
