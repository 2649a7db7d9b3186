// The state one window's components share. Each window runs its own page, so the store made
// here is that window's alone; nothing of it is saved or shared.
import Vue from 'vue';
import Vuex from 'vuex';
import app from './modules/app.js';
import excel from './modules/excel.js';
import { imageListModule } from './modules/images.js';

Vue.use(Vuex);

export function createUiStore() {
  return new Vuex.Store({
    strict: false,
    modules: {
      app,
      ocr: imageListModule(),
      latex: imageListModule(),
      excel,
    },
  });
}

export const uiStore = createUiStore();
