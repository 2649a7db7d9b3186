// `$settings`: the settings binding, with the translator and the tray kept in step.
import { installSettings } from '@/store/settings.js';

export default {
  install(Vue, { i18n } = {}) {
    installSettings(Vue, { i18n }).catch((e) => console.error('settings locale err', e));
  },
};
