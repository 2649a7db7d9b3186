// The table page works on one image at a time: adding a new one drops the previous.
import Vue from 'vue';
import { countMatching } from './ordering.js';

export default {
  namespaced: true,
  state: () => ({
    excels: {},
  }),
  mutations: {
    addExcel(state, record) {
      if (Object.prototype.hasOwnProperty.call(state.excels, record.hash)) return;
      state.excels = { [record.hash]: record };
    },
    removeExcel(state, hash) {
      Vue.delete(state.excels, hash);
    },
    updateExcel(state, { hash, props }) {
      const old = state.excels[hash];
      if (!old) return;
      Vue.set(state.excels, hash, { ...old, ...props });
    },
    removeAllExcels(state) {
      state.excels = {};
    },
  },
  getters: {
    excelsAllCount: (state) => Object.keys(state.excels).length,
    excelsCount: (state) => (filter) => countMatching(Object.values(state.excels), filter),
  },
};
