// Ending or restarting the whole client (after an update).
import { invoke } from './core.js';

export const exit = (code = 0) => invoke('plugin:process|exit', { code });
export const relaunch = () => invoke('plugin:process|relaunch');
