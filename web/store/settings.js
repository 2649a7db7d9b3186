// The settings as the pages see them: one binding of the native settings store on
// "settings.json", the display-language rule, and the one road by which pages write.
import { invoke } from '@shell/core.js';
import { Store } from '@shell/store.js';

export const SETTINGS_PATH = 'settings.json';
export const LOCALES = ['en', 'zh', 'zhtw', 'ja'];

export const settingsStore = new Store(SETTINGS_PATH);

// One of the four display languages for a stored `locale` value. Only the four codes are
// kept as they are; "auto", null and anything else follow the web view's preferred language.
export function resolveLocale(value, fallback, nav = globalThis.navigator) {
  if (value !== 'auto' && LOCALES.includes(value)) return value;
  const preferred = (nav && nav.languages && nav.languages[0]) || (nav && nav.language) || fallback;
  const candidate =
    preferred === 'zh-TW' || preferred === 'zh-HK' ? 'zhtw' : String(preferred).slice(0, 2);
  return LOCALES.includes(candidate) ? candidate : fallback;
}

// Sets each key in the object's order, one after another, then saves once. A failure is
// written to the console and stops the rest; the caller goes on in every case.
export async function setSettings(values, store = settingsStore) {
  try {
    for (const [key, value] of Object.entries(values)) {
      await store.set(key, value);
    }
    await store.save();
  } catch (e) {
    console.error('setSettings err', e);
  }
}

function tellTray(locale) {
  return invoke('update_tray_locale', { locale }).catch((e) =>
    console.error('update_tray_locale err', e),
  );
}

// Installs `$settings`, and keeps the translator's and the tray's language in step with the
// stored `locale`.
export function installSettings(Vue, { i18n, store = settingsStore } = {}) {
  Vue.prototype.$settings = store;
  const ready = store.get('locale').then((stored) => {
    const locale = resolveLocale(stored, 'en');
    if (i18n) i18n.locale = locale;
    // The tray was built from the stored text; only the four codes name its language there,
    // so any other value must be told the resolved one.
    if (!LOCALES.includes(stored)) tellTray(locale);
  });
  store.onKeyChange('locale', (value) => {
    const locale = resolveLocale(value, 'en');
    if (i18n) i18n.locale = locale;
    tellTray(locale);
  });
  return ready;
}

// Copies each stored setting into its component field (`fields`: key -> field name). A setting
// never written keeps the field's default; one that cannot be read is logged and skipped.
export async function readSettingsInto(vm, fields, store = vm.$settings) {
  for (const [key, field] of Object.entries(fields)) {
    try {
      const value = await store.get(key);
      if (value !== null && value !== undefined) vm[field] = value;
    } catch (e) {
      console.error('settings read err', key, e);
    }
  }
}
