// The client's own name and version.
import { invoke } from './core.js';

export const getVersion = () => invoke('plugin:app|version');
export const getName = () => invoke('plugin:app|name');
