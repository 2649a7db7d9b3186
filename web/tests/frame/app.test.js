import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createLocalVue, mount } from '@vue/test-utils';
import VueRouter from 'vue-router';
import { installFakeShell, flushPromises } from '@shell/fake/index.js';
import App from '@/App.vue';
import sidebar from '@/components/sidebar/index.vue';
import { createUiStore, uiStore } from '@/store/index.js';
import { createI18n } from '@/i18n/index.js';
import { settingsStore } from '@/store/settings.js';

const enc = (text) => btoa(unescape(encodeURIComponent(text)));

let fake;
let launchReply;
let wrapper;

function mountApp({ label = 'main', settings = {}, path = '/', store = createUiStore() } = {}) {
  fake = installFakeShell({ label, settings });
  fake.handle('plugin:http|fetch', (args) => ({
    status: 200,
    headers: {},
    data: enc(
      JSON.stringify(args.url.endsWith('user/launch') ? launchReply : { code: 1, data: {} }),
    ),
  }));
  const localVue = createLocalVue();
  localVue.use(VueRouter);
  localVue.component('sidebar', sidebar);
  localVue.prototype.$settings = settingsStore;
  localVue.prototype.$dialog = { message: vi.fn() };
  const router = new VueRouter({
    mode: 'abstract',
    routes: [
      {
        path: '/',
        component: {
          template: '<p>home</p>',
          created() {
            this.$store.commit('app/setSidebarShow', true);
          },
        },
        meta: { active: 'home', keepAlive: true },
      },
      { path: '/settings', component: { template: '<p>settings</p>' }, meta: {} },
    ],
  });
  router.push(path);
  wrapper = mount(App, { localVue, router, store, i18n: createI18n(), attachTo: document.body });
  return wrapper;
}

beforeEach(() => {
  launchReply = { code: 1, data: { token: 'fresh', user: { nickname: 'n' } } };
  vi.spyOn(console, 'log').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
  uiStore.commit('app/setUserChecked', false);
});
afterEach(() => {
  wrapper.destroy();
  fake.uninstall();
  vi.restoreAllMocks();
});

const launches = () =>
  fake.callsOf('plugin:http|fetch').filter((a) => a.url.endsWith('user/launch'));
const checks = () => fake.callsOf('plugin:http|fetch').filter((a) => a.url.endsWith('user/check'));

describe('App start-up', () => {
  it('reports the launch in the main window, stores the session and checks it with the token read first', async () => {
    mountApp({ settings: { token: 'before' } });
    await flushPromises(60);
    expect(launches()).toHaveLength(1);
    expect(JSON.parse(fake.callsOf('make_signature')[0].json)).toEqual({
      source: 'startup',
      token: 'before',
    });
    expect(fake.settings.token).toBe('fresh');
    expect(checks()).toHaveLength(1);
  });

  it.each([
    ['a refusal with a message', { code: 3, msg: '设备已下线', data: {} }, ['设备已下线']],
    ['a silent refusal', { code: 0, msg: 'quiet' }, []],
  ])('shows only a CustomErr: %s', async (_, reply, shown) => {
    launchReply = reply;
    const w = mountApp({ settings: { token: 't' } });
    await flushPromises(60);
    expect(w.vm.$dialog.message.mock.calls.map((c) => c[0])).toEqual(shown);
    expect(console.error).toHaveBeenCalledWith('userLaunch err', reply.msg);
    expect(checks()).toHaveLength(1);
  });

  it('shows nothing for a network failure', async () => {
    const w = mountApp({ settings: { token: 't' } });
    fake.handle('plugin:http|fetch', () => {
      throw 'failed to execute API: connection refused';
    });
    await flushPromises(60);
    expect(w.vm.$dialog.message).not.toHaveBeenCalled();
  });

  // A failed request's error holds the signed body, and with it the session token.
  it('writes no token to the console when the launch report fails', async () => {
    mountApp({ settings: { token: 'tok-Secret-77' } });
    fake.handle('plugin:http|fetch', () => ({ status: 500, headers: {}, data: enc('{}') }));
    await flushPromises(60);
    const logged = console.error.mock.calls.filter(([label]) => label === 'userLaunch err');
    expect(logged).toEqual([['userLaunch err', 'Request failed with status code 500']]);
  });

  it.each(['quick', 'settings', 'login'])(
    'does not report the launch in the %s window',
    async (label) => {
      mountApp({ label, settings: { token: 't' } });
      await flushPromises(60);
      expect(launches()).toHaveLength(0);
    },
  );
});

describe('App frame', () => {
  it('titles the window in the resolved language and follows changes of locale', async () => {
    vi.spyOn(navigator, 'languages', 'get').mockReturnValue(['ja']);
    mountApp({ label: 'quick', settings: { locale: 'auto' } });
    await flushPromises();
    fake.emit('store://change', { path: 'settings.json', key: 'locale', value: 'en' });
    await flushPromises();
    expect(fake.callsOf('plugin:window|set_title').map((a) => a.title)).toEqual([
      'Vostrelオンライン変換',
      'Vostrel',
    ]);
  });

  it('leaves the settings window title to its page', async () => {
    mountApp({ label: 'settings', path: '/settings' });
    await flushPromises();
    expect(fake.callsOf('plugin:window|set_title')).toHaveLength(0);
  });

  it('follows the desktop theme and its changes', async () => {
    const w = mountApp({ label: 'quick' });
    fake.handle('plugin:window|theme', () => 'dark');
    await flushPromises();
    expect(w.classes()).toEqual(expect.arrayContaining(['light', 'win']));
    fake.emit('window://theme-changed', { theme: 'dark' });
    await w.vm.$nextTick();
    expect(w.classes()).toContain('dark');
    expect(w.classes()).not.toContain('light');
  });

  it('suppresses the context menu everywhere', async () => {
    mountApp({ label: 'quick' });
    const event = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
    document.body.dispatchEvent(event);
    expect(event.defaultPrevented).toBe(true);
  });

  it('draws the sidebar for a page that asks for it and moves the page area right', async () => {
    const w = mountApp({ label: 'quick' });
    await flushPromises();
    expect(w.find('.sidebar').exists()).toBe(true);
    expect(w.find('.page').classes()).toContain('sidebar-offset');
    expect(w.find('.page').attributes('data-drag-region')).toBeDefined();
  });
});

describe('sidebar', () => {
  const entries = (w) => w.findAll('.sidebar-link').wrappers.map((l) => l.text());

  it('offers formulas and tables only while offline mode is off, following changes', async () => {
    const w = mountApp({ label: 'quick', settings: { should_offline: true } });
    await flushPromises();
    expect(entries(w)).toEqual(['Image to Text']);
    fake.emit('store://change', { path: 'settings.json', key: 'should_offline', value: false });
    await w.vm.$nextTick();
    expect(entries(w)).toEqual(['Image to Text', 'Image to Formula', 'Image to Excel']);
    expect(w.find('.sidebar-link.is-active').text()).toBe('Image to Text');
  });

  it('opens the settings window', async () => {
    const w = mountApp({ label: 'quick' });
    await flushPromises();
    await w.find('.sidebar-settings').trigger('click');
    expect(fake.callsOf('show_window')).toEqual([{ label: 'settings' }]);
  });
});
