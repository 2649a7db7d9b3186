// The client's two global shortcuts as the settings page keeps them: each has its command,
// which registers a combination natively without releasing an earlier one, and its setting.
import { invoke } from '@shell/core.js';
import * as globalShortcut from '@shell/globalShortcut.js';
import { setSettings } from '@/store/settings.js';

export const SHORTCUTS = Object.freeze({
  capture: {
    setting: 'shortcuts_capture',
    command: 'set_capture_shortcut',
    register: (shortcut) => invoke('set_capture_shortcut', { shortcut }),
  },
  toggle_quick: {
    setting: 'shortcuts_toggle_quick',
    command: 'set_toggle_window_visible_shortcut',
    register: (shortcut) =>
      invoke('set_toggle_window_visible_shortcut', { label: 'quick', shortcut }),
  },
});

// Registers the stored combination at start; a failure is only reported to the console.
export function registerStored(name, text) {
  const s = SHORTCUTS[name];
  return s.register(text).catch((e) => console.error(`${s.command} err`, e));
}

// Puts `next` in the place of `previous`: the new combination is registered first, the old
// one released only once that worked, and the setting written last, so that the stored text
// always names a combination that is registered. Resolves true when `next` is in place;
// false leaves the previous combination registered and stored.
export async function replaceShortcut(name, previous, next) {
  const s = SHORTCUTS[name];
  const same = next === previous;
  try {
    // Recording the stored combination again: it is already ours, unless its registration
    // at start failed, in which case this is the chance to register it.
    const registered = same && (await globalShortcut.isRegistered(next).catch(() => false));
    if (!registered) await s.register(next);
  } catch (e) {
    console.error('err', e);
    return false;
  }
  if (!same) {
    try {
      await globalShortcut.unregister(previous);
    } catch (e) {
      console.error('err', e);
      // Neither stored nor shown, the new combination must not stay active either.
      await globalShortcut.unregister(next).catch((e2) => console.error('err', e2));
      return false;
    }
  }
  await setSettings({ [s.setting]: next });
  return true;
}

// Releases the stored combination and stores none. False keeps it (registered and stored).
export async function clearShortcut(name, previous) {
  try {
    await globalShortcut.unregister(previous);
  } catch (e) {
    console.error('err', e);
    return false;
  }
  await setSettings({ [SHORTCUTS[name].setting]: '' });
  return true;
}
