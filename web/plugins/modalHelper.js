// `$modalHelper`: while an overlay is open the page frame stops scrolling, and keeps a
// scroll bar's width of padding so that nothing shifts.
const frame = (doc) => doc.querySelector('.main');

export function createModalHelper(doc = document) {
  return {
    afterOpen() {
      const el = frame(doc);
      if (!el) return;
      if (el.scrollHeight > el.clientHeight) {
        el.style.paddingRight = '6px';
        el.style.overflow = 'hidden';
      }
    },
    beforeClose() {
      const el = frame(doc);
      if (!el) return;
      el.style.paddingRight = '0';
      el.style.overflow = 'auto';
    },
  };
}

export default {
  install(Vue) {
    Vue.prototype.$modalHelper = createModalHelper();
  },
};
