// Global shortcuts registered by pages. The client's own two shortcuts are set through its
// commands; pages use this to release a combination they no longer want.
import { invoke, listen } from './core.js';

const PRESSED = 'global-shortcut://pressed';

export async function register(shortcut, handler) {
  await invoke('plugin:globalShortcut|register', { shortcut });
  if (handler) {
    await listen(PRESSED, (event) => {
      if (event.payload && event.payload.shortcut === shortcut) handler(shortcut);
    });
  }
}
export const unregister = (shortcut) => invoke('plugin:globalShortcut|unregister', { shortcut });
export const unregisterAll = () => invoke('plugin:globalShortcut|unregister_all');
export const isRegistered = (shortcut) =>
  invoke('plugin:globalShortcut|is_registered', { shortcut });
