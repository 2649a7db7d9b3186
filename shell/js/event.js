// Events between windows and the native side, as the pages see them.
export { listen, once, emit } from './core.js';
