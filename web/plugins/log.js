// `$log`: messages to the native logging service, and `attachConsole` for its records.
import * as log from '@shell/log.js';

export const $log = {
  trace: log.trace,
  debug: log.debug,
  info: log.info,
  warn: log.warn,
  error: log.error,
  attachConsole: log.attachConsole,
};

export default {
  install(Vue) {
    Vue.prototype.$log = $log;
  },
};
