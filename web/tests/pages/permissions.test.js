import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createLocalVue, mount } from '@vue/test-utils';
import { installFakeShell, flushPromises } from '@shell/fake/index.js';
import PermissionsPage from '@/pages/permissions/index.vue';
import { openScreenCapturePrivacy } from '@/api/platform.js';
import { createUiStore } from '@/store/index.js';
import { createI18n, tables } from '@/i18n/index.js';
import { settingsStore } from '@/store/settings.js';

let fake;
let wrapper;
let dialog;

function mountPage(settings = {}) {
  fake = installFakeShell({ label: 'main', settings });
  const localVue = createLocalVue();
  dialog = vi.fn();
  localVue.prototype.$dialog = { message: dialog };
  localVue.prototype.$settings = settingsStore;
  const store = createUiStore();
  store.commit('app/setSidebarShow', true);
  wrapper = mount(PermissionsPage, { localVue, store, i18n: createI18n() });
  return store;
}

const titles = () => fake.callsOf('plugin:window|set_title').map((a) => a.title);
const shownStep = () =>
  wrapper
    .find('.img')
    .classes()
    .find((c) => /^img\d$/.test(c));

beforeEach(() => {
  vi.useFakeTimers();
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  wrapper.destroy();
  fake.uninstall();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('permissions page', () => {
  it('shows picture 0, 1 at 1 s, 2 from 2 s to 6 s, then starts over', async () => {
    mountPage();
    const at = {};
    for (let ms = 0; ms <= 9000; ms += 500) {
      if (ms) vi.advanceTimersByTime(500);
      await wrapper.vm.$nextTick();
      at[ms] = shownStep();
    }
    expect(at[0]).toBe('img0');
    expect(at[500]).toBe('img0');
    expect(at[1000]).toBe('img1');
    expect(at[2000]).toBe('img2');
    expect(at[5500]).toBe('img2');
    expect(at[6000]).toBe('img0');
    expect(at[7000]).toBe('img1');
    expect(at[8000]).toBe('img2');
    // Stopped with the page: no timer is left behind to touch a destroyed component.
    wrapper.destroy();
    expect(vi.getTimerCount()).toBe(0);
  });

  it('hides the sidebar and titles the window in the stored language, following changes', async () => {
    const store = mountPage({ locale: 'zh' });
    await flushPromises();
    expect(store.state.app.isSidebarShow).toBe(false);
    expect(titles()).toEqual([tables.zh.permissions.title]);
    await settingsStore.set('locale', 'ja');
    await flushPromises();
    expect(titles()).toEqual([tables.zh.permissions.title, tables.ja.permissions.title]);
    await settingsStore.set('locale', 'bogus');
    await flushPromises();
    expect(titles().at(-1)).toBe(tables.en.permissions.title);
  });

  it('opens nothing on this desktop and says that no permission is needed', async () => {
    mountPage({ locale: 'en' });
    vi.advanceTimersByTime(1000);
    await wrapper.find('button.btn.btn-position').trigger('click');
    await flushPromises();
    expect(fake.callsOf('plugin:shell|open')).toEqual([]);
    expect(dialog).toHaveBeenCalledWith(tables.en.permissions.not_needed);
    expect(shownStep()).toBe('img1');
    expect(wrapper.find('.img').attributes('data-drag-region')).toBeDefined();
  });

  it('asks the shell for the privacy settings on a Mac', async () => {
    fake = installFakeShell();
    await expect(openScreenCapturePrivacy(true)).resolves.toBe(true);
    expect(fake.callsOf('plugin:shell|open')).toEqual([
      { path: 'x-apple.systempreferences:com.apple.preference.security?Privacy_ScreenCapture' },
    ]);
    wrapper = { destroy() {} };
  });
});
