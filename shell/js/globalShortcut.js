// Global shortcuts registered by pages. The client's own two shortcuts are set through its
// commands; pages use this to release a combination they no longer want.
import { invoke, listen } from './core.js';

const PRESSED = 'global-shortcut://pressed';

// The page's handler listener per combination, so that unregistering (or registering the
// same combination again) leaves no handler behind that would run on a later press.
const stopListening = new Map();

function forget(shortcut) {
  const stop = stopListening.get(shortcut);
  if (stop) stop();
  stopListening.delete(shortcut);
}

export async function register(shortcut, handler) {
  await invoke('plugin:globalShortcut|register', { shortcut });
  forget(shortcut);
  if (handler) {
    const stop = await listen(PRESSED, (event) => {
      if (event.payload && event.payload.shortcut === shortcut) handler(shortcut);
    });
    stopListening.set(shortcut, stop);
  }
}
export async function unregister(shortcut) {
  await invoke('plugin:globalShortcut|unregister', { shortcut });
  forget(shortcut);
}
export async function unregisterAll() {
  await invoke('plugin:globalShortcut|unregister_all');
  for (const shortcut of [...stopListening.keys()]) forget(shortcut);
}
export const isRegistered = (shortcut) =>
  invoke('plugin:globalShortcut|is_registered', { shortcut });
