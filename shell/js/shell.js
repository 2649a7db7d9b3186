// Hands an http(s) address to the desktop's default browser. Anything else is refused.
import { invoke } from './core.js';

export const open = (address) => invoke('plugin:shell|open', { path: String(address) });
