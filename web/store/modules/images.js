// A batch list keyed by image hash, optionally in the user's own dragged order. The text and
// the formula pages each have one.
import Vue from 'vue';
import { countMatching, sortByHashList, sortByName } from './ordering.js';

export function imageListModule() {
  return {
    namespaced: true,
    state: () => ({
      images: {},
      imagesHashList: [],
    }),
    mutations: {
      addImage(state, record) {
        if (Object.prototype.hasOwnProperty.call(state.images, record.hash)) return;
        Vue.set(state.images, record.hash, record);
        if (state.imagesHashList.length > 0) state.imagesHashList.push(record.hash);
      },
      removeImage(state, hash) {
        Vue.delete(state.images, hash);
        const i = state.imagesHashList.indexOf(hash);
        if (i >= 0) state.imagesHashList.splice(i, 1);
      },
      updateImage(state, { hash, props }) {
        const old = state.images[hash];
        if (!old) return;
        Vue.set(state.images, hash, { ...old, ...props });
      },
      removeAllImages(state) {
        state.images = {};
        state.imagesHashList = [];
      },
      updateHashList(state, hashes) {
        state.imagesHashList = [...(hashes || [])];
      },
    },
    getters: {
      imagesAllCount: (state) => Object.keys(state.images).length,
      imagesCount: (state) => (filter) => countMatching(Object.values(state.images), filter),
      imagesListByOrder: (state) => (order) => sortByName(Object.values(state.images), order),
      imagesListByHashList: (state) => (hashes) =>
        sortByHashList(Object.values(state.images), hashes),
    },
  };
}
