import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createLocalVue, mount } from '@vue/test-utils';
import { installFakeShell, flushPromises } from '@shell/fake/index.js';
import LoginPage from '@/pages/login/index.vue';
import { createUiStore } from '@/store/index.js';
import { createI18n, tables } from '@/i18n/index.js';

const enc = (text) => btoa(unescape(encodeURIComponent(text)));

let fake;
let wrapper;
let dialog;
// The service's answer to user/login; a function may hold it back to show the spinner.
let answer;

function mountLogin({ locale = 'en', section = 'login' } = {}) {
  fake = installFakeShell({ label: 'login' });
  fake.handle('plugin:http|fetch', () =>
    Promise.resolve(answer()).then((reply) =>
      reply instanceof Error
        ? Promise.reject(reply.message)
        : { status: reply.httpStatus || 200, headers: {}, data: enc(JSON.stringify(reply)) },
    ),
  );
  const localVue = createLocalVue();
  dialog = vi.fn();
  localVue.prototype.$dialog = { message: dialog };
  const i18n = createI18n();
  i18n.locale = locale;
  const store = createUiStore();
  store.commit('app/setSidebarShow', true);
  wrapper = mount(LoginPage, { localVue, store, i18n, propsData: { section, service: 'single' } });
  return { wrapper, store };
}

async function typeAndLogin(username, password, how = 'click') {
  await wrapper.find('input.login-username').setValue(username);
  await wrapper.find('input.login-password').setValue(password);
  if (how === 'click') await wrapper.find('button.btn-do-login').trigger('click');
  else await wrapper.find(`input.login-${how}`).trigger('keydown.enter');
  await flushPromises(40);
}

const loginBodies = () =>
  fake
    .callsOf('plugin:http|fetch')
    .filter((a) => a.url.endsWith('user/login'))
    .map((a) => a.body.payload);

beforeEach(() => {
  answer = () => ({ code: 1, msg: '', data: { token: 'tok', user: { nickname: 'Ann' } } });
  vi.spyOn(console, 'log').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
  vi.spyOn(console, 'warn').mockImplementation(() => {});
});
afterEach(() => {
  wrapper.destroy();
  fake.uninstall();
  vi.restoreAllMocks();
});

describe('login form', () => {
  it('shows the form in the message language and hides the sidebar', () => {
    const { store } = mountLogin({ locale: 'zh' });
    expect(store.state.app.isSidebarShow).toBe(false);
    expect(wrapper.find('.login-title').text()).toBe(tables.zh.login.login_account);
    expect(wrapper.find('.login-username').attributes('placeholder')).toBe(
      tables.zh.login.tip_account,
    );
    expect(wrapper.find('.login-password').attributes('type')).toBe('password');
    expect(wrapper.find('.btn-do-login').text()).toBe(tables.zh.login.login_vostrel);
    expect(wrapper.find('.login-desc').text()).toContain(tables.zh.login.login_desc_tip);
    // The page and the form move the window.
    expect(wrapper.attributes('data-drag-region')).toBeDefined();
    expect(wrapper.find('.login-form').attributes('data-drag-region')).toBeDefined();
  });

  it('shows no form for another section', () => {
    mountLogin({ section: 'other' });
    expect(wrapper.find('.login-form').exists()).toBe(false);
  });

  it.each([
    ['ann@example.com', 'pw', 'click', 'email'],
    ['13800000000', 'pw', 'username', 'mobile'],
    [' ann@x ', ' pw ', 'password', 'email'],
    ['', '', 'click', 'mobile'],
  ])('sends %j / %j (by %s) exactly as typed with type %s', async (user, pw, how, type) => {
    mountLogin();
    await typeAndLogin(user, pw, how);
    expect(loginBodies()).toEqual([
      expect.objectContaining({ username: user, password: pw, type, sign: 'fakesign' }),
    ]);
  });

  it('sends one request for a double click and shows the spinner until the reply is handled', async () => {
    mountLogin();
    let release;
    answer = () => new Promise((r) => (release = r));
    await wrapper.find('input.login-username').setValue('ann@example.com');
    const button = wrapper.find('button.btn-do-login');
    await button.trigger('click');
    await button.trigger('click');
    await wrapper.find('input.login-password').trigger('keydown.enter');
    await flushPromises(20);
    expect(loginBodies()).toHaveLength(1);
    expect(button.find('.el-icon-loading').exists()).toBe(true);
    release({ code: 0, msg: 'wrong password', data: {} });
    await flushPromises(40);
    expect(button.find('.el-icon-loading').exists()).toBe(false);
    expect(dialog).toHaveBeenCalledWith('wrong password');
  });
});

describe('login answers', () => {
  it('stores the session, then hides, shows settings and closes, in that order', async () => {
    mountLogin();
    await typeAndLogin('ann@example.com', 'pw');
    const steps = fake.calls
      .filter((c) =>
        /^(plugin:store\|(set|save)|plugin:window\|(hide|close)|show_window)$/.test(c.cmd),
      )
      .map((c) => (c.cmd === 'plugin:store|set' ? `set ${c.args.key}` : c.cmd));
    expect(steps).toEqual([
      'set token',
      'set user',
      'plugin:store|save',
      'plugin:window|hide',
      'show_window',
      'plugin:window|close',
    ]);
    expect(fake.callsOf('show_window')).toEqual([{ label: 'settings' }]);
    expect(fake.callsOf('plugin:window|close')).toEqual([{ label: 'login' }]);
    expect(fake.settings.token).toBe('tok');
    expect(fake.settings.user).toEqual({ nickname: 'Ann' });
    expect(dialog).not.toHaveBeenCalled();
  });

  it.each([
    [
      'the device limit, in English',
      'en',
      { code: 0, msg: 'x', data: { respCode: 400401 } },
      tables.en.login.login_limit,
    ],
    [
      'the device limit, in Chinese',
      'zh',
      { code: 0, msg: 'x', data: { respCode: 400401 } },
      tables.zh.login.login_limit,
    ],
    ['another refusal', 'zh', { code: 0, msg: '密码错误', data: { respCode: 400402 } }, '密码错误'],
    ['a refused signature', 'en', { code: 2, msg: 'sign', data: {} }, '接口签名错误'],
    ['a server failure', 'en', { httpStatus: 500, code: 0 }, 'Request failed with status code 500'],
    [
      'a network failure',
      'en',
      new Error('failed to execute API: Network Error'),
      'failed to execute API: Network Error',
    ],
  ])('shows %s in a message box and keeps the window', async (_, locale, reply, text) => {
    mountLogin({ locale });
    answer = () => reply;
    await typeAndLogin('ann@example.com', 'secret-Pa55');
    expect(dialog).toHaveBeenCalledTimes(1);
    expect(dialog).toHaveBeenCalledWith(text);
    // The diagnostics of the request hooks and the page never carry the password.
    const written = [console.log, console.error, console.warn]
      .flatMap((fn) => fn.mock.calls)
      .map((args) => JSON.stringify(args, (k, v) => (v instanceof Error ? String(v) : v)));
    expect(written.join('\n')).not.toContain('secret-Pa55');
    expect(fake.callsOf('plugin:window|close')).toEqual([]);
    expect(fake.settings.token).toBe('');
    expect(wrapper.find('.el-icon-loading').exists()).toBe(false);
  });
});
