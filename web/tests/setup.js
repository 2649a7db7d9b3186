// vitest before vue: imported the other way round, the test files see another copy of vue
// than the one configured here.
import { afterEach, expect } from 'vitest';
import Vue from 'vue';

Vue.config.productionTip = false;
Vue.config.devtools = false;

// Components are registered by the pages that use them, not for the whole application: a page
// that uses one it did not register renders an unknown element, and the test that mounted it
// fails here.
const unknownElements = [];
Vue.config.warnHandler = (message, vm, trace) => {
  if (message.startsWith('Unknown custom element')) unknownElements.push(message);
  console.error(`[Vue warn]: ${message}${trace}`);
};
afterEach(() => {
  expect(unknownElements.splice(0)).toEqual([]);
});
