// `$dialog`: the native dialogs. A message box shows no title unless the caller gives one,
// and `message` does not hand back the dialog's completion: pages show it and move on.
import * as dialog from '@shell/dialog.js';

export function createDialog(impl = dialog) {
  return {
    open: impl.open,
    save: impl.save,
    ask: impl.ask,
    confirm: impl.confirm,
    message(text, options) {
      const o = typeof options === 'string' ? { title: options } : options || {};
      impl.message(text, { title: '', ...o }).catch((e) => console.error('dialog message err', e));
    },
  };
}

export default {
  install(Vue) {
    Vue.prototype.$dialog = createDialog();
  },
};
