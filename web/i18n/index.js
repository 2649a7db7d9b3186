// The translator of a window's page: our four message tables with Element UI's own texts
// merged in, so its components (pickers, pagers, message boxes) speak the same language.
import Vue from 'vue';
import VueI18n from 'vue-i18n';
import elementEn from 'element-ui/lib/locale/lang/en';
import elementZh from 'element-ui/lib/locale/lang/zh-CN';
import elementZhtw from 'element-ui/lib/locale/lang/zh-TW';
import elementJa from 'element-ui/lib/locale/lang/ja';
import elementLocale from 'element-ui/lib/locale';
import en from './en.js';
import zh from './zh.js';
import zhtw from './zhtw.js';
import ja from './ja.js';
import { cjsDefault } from '../components/element/cjsDefault.js';

Vue.use(VueI18n);

// The display languages, by the codes the settings store resolves `locale` to.
export const LOCALES = Object.freeze(['en', 'zh', 'zhtw', 'ja']);

// Our own tables only, as the pages look them up.
export const tables = Object.freeze({ en, zh, zhtw, ja });

const elementTables = { en: elementEn, zh: elementZh, zhtw: elementZhtw, ja: elementJa };

// A fresh object per call: the translator makes its messages reactive in place, and each
// translator must own what it observes.
export function createMessages() {
  const messages = {};
  for (const code of LOCALES) {
    messages[code] = structuredClone({ ...cjsDefault(elementTables[code]), ...tables[code] });
  }
  return messages;
}

// Starts in English until the settings store has read `locale`. No fallback language: the
// tables hold the same keys, so a miss can only be a misspelt key, which shows as itself.
export function createI18n() {
  return new VueI18n({ locale: 'en', fallbackLocale: false, messages: createMessages() });
}

// The translation function Element UI's locale takes.
export function elementTranslate(i18n) {
  return (key, value) => i18n.t(key, value);
}

// Element UI's components (each page registers its own) look their texts up in one locale
// module per page: it asks this page's translator, and so follows the page's language.
export function installElementLocale(i18n) {
  cjsDefault(elementLocale).i18n(elementTranslate(i18n));
}
