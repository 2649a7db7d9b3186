import Vue from 'vue';
import VueRouter from 'vue-router';
import { routes } from './routes.js';

Vue.use(VueRouter);

export function createRouter() {
  return new VueRouter({
    mode: 'history',
    base: '/',
    routes,
    scrollBehavior: () => ({ x: 0, y: 0 }),
  });
}
