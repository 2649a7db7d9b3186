// `$copyText`: copying goes through the shell, which can write the clipboard without a user
// gesture (the web view refuses script copies otherwise).
import { writeText } from '@shell/clipboard.js';

export function copyText(text) {
  return writeText(text);
}

export default {
  install(Vue) {
    Vue.prototype.$copyText = copyText;
  },
};
