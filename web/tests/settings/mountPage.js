// Mounts the settings page on the fake shell, as the settings window shows it.
import { vi } from 'vitest';
import { createLocalVue, mount } from '@vue/test-utils';
import { installFakeShell, flushPromises } from '@shell/fake/index.js';
import SettingsPage from '@/pages/settings/index.vue';
import { createUiStore } from '@/store/index.js';
import { createI18n } from '@/i18n/index.js';
import { settingsStore } from '@/store/settings.js';

// Mounting the whole page with its Element UI components takes a few seconds on a loaded
// machine; the limit only guards against a hang.
vi.setConfig({ testTimeout: 30000 });

// Registrations answered as the native commands do, each recorded in `registered`.
export function nativeShortcuts(fake) {
  const registered = new Set();
  const register = (answer) => (args) => {
    if (registered.has(args.shortcut))
      throw 'Unable to register accelerator with `RegisterHotKey`.';
    registered.add(args.shortcut);
    return answer;
  };
  fake.handle('set_capture_shortcut', register('set capture shortcut success'));
  fake.handle(
    'set_toggle_window_visible_shortcut',
    register('set window visible shortcut success'),
  );
  fake.handle('plugin:globalShortcut|unregister', ({ shortcut }) => {
    registered.delete(shortcut);
    return null;
  });
  fake.handle('plugin:globalShortcut|is_registered', ({ shortcut }) => registered.has(shortcut));
  return registered;
}

export async function mountSettings({ settings = {}, before = () => {} } = {}) {
  const fake = installFakeShell({ label: 'settings', settings });
  const registered = nativeShortcuts(fake);
  before(fake);
  const localVue = createLocalVue();
  localVue.prototype.$settings = settingsStore;
  localVue.prototype.$dialog = { message: vi.fn() };
  const wrapper = mount(SettingsPage, {
    localVue,
    store: createUiStore(),
    i18n: createI18n(),
    attachTo: document.body,
  });
  await flushPromises(40);
  return { fake, wrapper, registered };
}

export const settle = () => flushPromises(40);

// A key as the window sees it: `code` names the key, `repeat` marks an auto-repeat.
export function key(type, code, { repeat = false, key: k = code } = {}) {
  const event = new KeyboardEvent(type, { code, key: k, repeat, cancelable: true });
  window.dispatchEvent(event);
  return event;
}

// Writes made through the settings store, as [key, value] pairs.
export const writes = (fake) => fake.callsOf('plugin:store|set').map((a) => [a.key, a.value]);
