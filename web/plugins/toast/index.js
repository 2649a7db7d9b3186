// `$toast`: short notices that close by themselves. The caller's options override the
// installed defaults, which override the component's own.
import Toast from './Toast.vue';

export const TYPES = ['success', 'error', 'info', 'warning', 'default'];

export function createToast(Vue, defaults = {}) {
  const Notice = Vue.extend(Toast);
  const open = new Set();

  const api = {
    open(options) {
      const o = typeof options === 'string' ? { message: options } : { ...options };
      const propsData = { ...defaults, ...o };
      const notice = new Notice({ propsData });
      open.add(notice);
      notice.$on('removed', () => open.delete(notice));
      notice.$mount();
      return notice;
    },
    clear() {
      for (const notice of [...open]) notice.close();
    },
  };
  for (const type of TYPES) {
    api[type] = (message, options = {}) => api.open({ ...options, message, type });
  }
  return api;
}

export default {
  install(Vue, defaults = {}) {
    Vue.prototype.$toast = createToast(Vue, defaults);
  },
};
