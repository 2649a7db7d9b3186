// A window's page starts here. Every window (main, quick, settings, login) runs its own copy:
// its own router, store and translator; they share only the settings, through the shell.
import { redactConsole } from './plugins/redactConsole.js';
import Vue from 'vue';
// Element UI's icons and transitions serve every page; its components, each with its own
// styles, are registered by the pages that use them.
import 'element-ui/lib/theme-chalk/base.css';
import App from './App.vue';
import { createRouter } from './router/index.js';
import { uiStore } from './store/index.js';
import { createI18n, installElementLocale } from './i18n/index.js';
import filters from './filters/index.js';
import sidebar from './components/sidebar/index.vue';
import screenmask from './components/screenmask/index.vue';
import logPlugin, { $log } from './plugins/log.js';
import copyText from './plugins/copyText.js';
import toast from './plugins/toast/index.js';
import modalHelper from './plugins/modalHelper.js';
import settings from './plugins/settings.js';
import dialog from './plugins/dialog.js';
import { installDragRegions } from '@shell/window.js';
import { emit } from '@shell/core.js';

// Before anything can log: no console line shows a password or a token.
redactConsole();
Vue.config.productionTip = false;

Vue.use(filters);
const router = createRouter();

// The cropper and the editor are heavy and used by a few pages only: fetched on first use.
Vue.component('vue-cropper', () => import('vue-cropperjs'));
Vue.component('screenmask', screenmask);
Vue.component('sidebar', sidebar);

Vue.use(logPlugin);
$log.attachConsole().catch((e) => console.error('attachConsole err', e));
Vue.use(copyText);
Vue.use(toast, { position: 'center', duration: 1000 });
Vue.component('VueEditor', () => import('vue2-editor').then((m) => m.VueEditor));
Vue.use(modalHelper);

const i18n = createI18n();
installElementLocale(i18n);
Vue.use(settings, { i18n });
Vue.use(dialog);

installDragRegions(document);

new Vue({
  el: '#app',
  router,
  store: uiStore,
  i18n,
  render: (h) => h(App),
});

// The shell loads the other windows' pages only once the first window has painted its page:
// they share one web process, and the page a user waits for goes first.
router.onReady(() =>
  requestAnimationFrame(() =>
    requestAnimationFrame(() => emit('window://painted').catch(() => {})),
  ),
);
