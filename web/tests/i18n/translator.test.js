import { describe, expect, it, vi } from 'vitest';
import { createLocalVue, mount } from '@vue/test-utils';
import { ElSelect } from '@/components/element/select.js';
import {
  createI18n,
  createMessages,
  elementTranslate,
  installElementLocale,
  LOCALES,
} from '../../i18n/index.js';

describe('translator', () => {
  it('starts in English and follows a locale switch', () => {
    const i18n = createI18n();
    expect(i18n.locale).toBe('en');
    expect(i18n.t('settings.title')).toBe('Settings');
    i18n.locale = 'ja';
    expect(i18n.t('settings.title')).toBe('設定');
    // Window titles look up in an explicit locale, ahead of the translator's own switch.
    expect(i18n.t('sidebar.title', 'zhtw')).toBe('Vostrel');
  });

  it('answers a misspelt key with the key itself, in any locale', () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const i18n = createI18n();
    for (const code of LOCALES) {
      i18n.locale = code;
      expect(i18n.t('sidebar.titel')).toBe('sidebar.titel');
    }
    warn.mockRestore();
  });

  it.each([
    ['en', 'Today', 'Log in'],
    ['zh', '今天', '登录Vostrel'],
    ['zhtw', '今天', '登入Vostrel'],
    ['ja', '今日', 'ログイン'],
  ])("gives Element UI's own %s texts beside ours", (code, today, login) => {
    const i18n = createI18n();
    i18n.locale = code;
    const t = elementTranslate(i18n);
    expect([t('el.datepicker.today'), t('login.login_vostrel')]).toEqual([today, login]);
  });

  it("gives Element UI's components the page's language, and follows its switch", async () => {
    const i18n = createI18n();
    installElementLocale(i18n);
    const wrapper = mount(
      { components: { ElSelect }, template: '<el-select :value="null" />' },
      { localVue: createLocalVue(), i18n },
    );
    const select = wrapper.findComponent(ElSelect).vm;
    expect(select.emptyText).toBe('No data');
    i18n.locale = 'zh';
    expect(select.emptyText).toBe('无数据');
    i18n.locale = 'ja';
    await wrapper.vm.$nextTick();
    expect(wrapper.find('.el-select-dropdown__empty').text()).toBe('データなし');
    wrapper.destroy();
  });

  it('gives each translator messages of its own', () => {
    const a = createMessages();
    a.en.sidebar.title = 'changed';
    a.en.el.datepicker.today = 'changed';
    const b = createMessages();
    expect([b.en.sidebar.title, b.en.el.datepicker.today]).toEqual(['Vostrel', 'Today']);
  });
});
