import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeShell, flushPromises } from '@shell/fake/index.js';
import apiClient from '@/api/apiClient.js';
import { userLaunch, CHECK_INTERVAL_MS } from '@/api/session.js';
import { uiStore } from '@/store/index.js';

const enc = (text) => btoa(unescape(encodeURIComponent(text)));
let fake;
let replyFor;

function setup(label, settings) {
  fake = installFakeShell({ label, settings });
  replyFor = () => ({ code: 1, msg: '', data: {} });
  fake.handle('plugin:http|fetch', (args) => ({
    status: 200,
    headers: {},
    data: enc(JSON.stringify(replyFor(args.url))),
  }));
}

beforeEach(() => {
  vi.useFakeTimers();
  vi.spyOn(console, 'log').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
  uiStore.commit('app/setUserChecked', false);
});
afterEach(() => {
  fake.uninstall();
  vi.clearAllTimers();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

const checks = () => fake.callsOf('plugin:http|fetch').filter((a) => a.url.endsWith('user/check'));

describe('session check', () => {
  it('runs once for the first request in the main window, then not again for ten minutes', async () => {
    setup('main', { token: 't' });
    await apiClient.post('sign/text', {});
    await flushPromises(30);
    await apiClient.post('sign/text', {});
    await flushPromises(30);
    expect(checks()).toHaveLength(1);
    vi.advanceTimersByTime(CHECK_INTERVAL_MS - 1);
    await apiClient.post('sign/text', {});
    await flushPromises(30);
    expect(checks()).toHaveLength(1);
    vi.advanceTimersByTime(1);
    await apiClient.post('sign/text', {});
    await flushPromises(30);
    expect(checks()).toHaveLength(2);
  });

  it.each([
    ['main', '', 'sign/text', 'an empty token'],
    ['main', 't', 'user/launch', 'the launch report'],
    ['main', 't', 'https://openapi.youdao.com/ocrapi', 'a foreign address'],
    ['settings', 't', 'sign/text', 'the settings window'],
    ['login', 't', 'sign/text', 'the login window'],
  ])('never runs in %s with token %j for %s (%s)', async (label, token, path) => {
    setup(label, { token });
    await apiClient.post(path, {});
    await flushPromises(30);
    expect(checks()).toHaveLength(0);
    expect(uiStore.state.app.isUserChecked).toBe(false);
  });

  it('runs from the quick window and drops the session when the service says logout', async () => {
    setup('quick', { token: 't', user: { nickname: 'n' } });
    replyFor = (url) =>
      url.endsWith('user/check') ? { code: 1, data: { logout: true } } : { code: 1, data: {} };
    await apiClient.post('sign/text', {});
    await flushPromises(40);
    expect(fake.settings.token).toBe('');
    expect(fake.settings.user).toBeNull();
    expect(fake.saves).toBe(1);
  });

  // The error of a failed check holds its signed body, and with it the token.
  it('writes no token to the console when the check fails', async () => {
    setup('main', { token: 'tok-Secret-77' });
    fake.handle('plugin:http|fetch', (args) =>
      args.url.endsWith('user/check')
        ? { status: 500, headers: {}, data: enc('{}') }
        : { status: 200, headers: {}, data: enc(JSON.stringify({ code: 1, data: {} })) },
    );
    await apiClient.post('sign/text', {});
    await flushPromises(40);
    expect(checks()).toHaveLength(1);
    const logged = console.error.mock.calls.filter(([label]) => label === 'userCheck err');
    expect(logged).toHaveLength(1);
    const seen = new WeakSet();
    const text = JSON.stringify(logged, (k, v) => {
      if (v && typeof v === 'object') {
        if (seen.has(v)) return undefined;
        seen.add(v);
        if (v instanceof Error) return { ...v, message: v.message };
      }
      return v;
    });
    expect(text).not.toContain('tok-Secret-77');
  });
});

describe('userLaunch', () => {
  it('stores the token and the user of a successful launch', async () => {
    setup('main', { token: '' });
    replyFor = () => ({ code: 1, data: { token: 'new', user: { nickname: 'n' } } });
    await userLaunch({ source: 'startup' });
    expect(fake.settings.token).toBe('new');
    expect(fake.settings.user).toEqual({ nickname: 'n' });
  });

  it.each([
    ['shows the settings window', null],
    ['still rejects when the settings window cannot be shown', 'window not found: settings'],
  ])(
    'code 3 with relaunch drops the session, %s, and rejects with the message',
    async (_, refusal) => {
      setup('main', { token: 'old', user: {} });
      if (refusal)
        fake.handle('show_window', () => {
          throw refusal;
        });
      replyFor = () => ({ code: 3, msg: 'log in again', data: { relaunch: true } });
      await expect(userLaunch({ source: 'startup' })).rejects.toMatchObject({
        name: 'CustomErr',
        message: 'log in again',
      });
      expect(fake.settings).toMatchObject({ token: '', user: null });
      expect(fake.callsOf('show_window')).toEqual([{ label: 'settings' }]);
    },
  );

  it.each([
    [{ code: 3, data: {} }, 'CustomErr', ''],
    [{ code: 0, msg: 'refused' }, 'ChainBreakErr', 'refused'],
    [{ code: 1, data: {} }, 'ChainBreakErr', ''],
  ])('%j rejects with a %s and leaves the settings alone', async (reply, name, message) => {
    setup('main', { token: 'old' });
    replyFor = () => reply;
    await expect(userLaunch({ source: 'startup' })).rejects.toMatchObject({ name, message });
    expect(fake.settings.token).toBe('old');
    expect(fake.callsOf('show_window')).toHaveLength(0);
  });
});
