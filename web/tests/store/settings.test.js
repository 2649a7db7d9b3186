import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeShell, flushPromises } from '@shell/fake/index.js';
import { installSettings, resolveLocale, setSettings, settingsStore } from '@/store/settings.js';

describe('resolveLocale', () => {
  const nav = (languages, language) => ({ languages, language });
  it.each([
    ['en', nav(['ja']), 'en'],
    ['zhtw', nav(['en-US']), 'zhtw'],
    ['ja', nav([]), 'ja'],
    ['auto', nav(['zh-CN']), 'zh'],
    ['auto', nav(['en-GB']), 'en'],
    ['auto', nav(['ja']), 'ja'],
    ['auto', nav(['zh-HK']), 'zhtw'],
    ['auto', nav(['zh-TW', 'en']), 'zhtw'],
    ['auto', nav(['zh-tw']), 'zh'],
    ['auto', nav(['fr-FR']), 'en'],
    ['auto', nav(['C']), 'en'],
    ['auto', nav([], 'ja-JP'), 'ja'],
    ['auto', nav(undefined, undefined), 'en'],
    [null, nav(['ja']), 'ja'],
    ['zh-TW', nav(['en-US']), 'en'],
    ['klingon', nav(['zh-HK']), 'zhtw'],
  ])('%s with %j gives %s', (value, navigator, expected) => {
    expect(resolveLocale(value, 'en', navigator)).toBe(expected);
  });
});

describe('setSettings', () => {
  let fake;
  beforeEach(() => {
    fake = installFakeShell();
  });
  afterEach(() => fake.uninstall());

  it('sets the keys in order, one change event each, then saves once', async () => {
    const seen = [];
    await settingsStore.onChange((key, value) => seen.push([key, value, fake.saves]));
    await setSettings({ token: '', user: null });
    await flushPromises();
    expect(fake.calls.map((c) => c.cmd)).toEqual([
      'plugin:store|set',
      'plugin:store|set',
      'plugin:store|save',
    ]);
    expect(seen).toEqual([
      ['token', '', 0],
      ['user', null, 0],
    ]);
    expect(fake.saves).toBe(1);
  });

  it('waits for each set before the next one', async () => {
    const order = [];
    let release;
    fake.handle('plugin:store|set', ({ key }) => {
      order.push(`start ${key}`);
      if (key === 'a') return new Promise((r) => (release = () => r(order.push('end a'))));
      return null;
    });
    const done = setSettings({ a: 1, b: 2 });
    await flushPromises();
    expect(order).toEqual(['start a']);
    release();
    await done;
    expect(order).toEqual(['start a', 'end a', 'start b']);
  });

  it('stops at a failing set: later keys are not set, nothing is saved, and it still fulfils', async () => {
    const err = vi.spyOn(console, 'error').mockImplementation(() => {});
    fake.handle('plugin:store|set', ({ key }) => {
      if (key === 'b') throw new Error('disk full');
      return null;
    });
    await expect(setSettings({ a: 1, b: 2, c: 3 })).resolves.toBeUndefined();
    expect(fake.callsOf('plugin:store|set').map((a) => a.key)).toEqual(['a', 'b']);
    expect(fake.saves).toBe(0);
    expect(err).toHaveBeenCalledWith('setSettings err', 'disk full');
    err.mockRestore();
  });
});

describe('installSettings', () => {
  let fake;
  afterEach(() => fake.uninstall());

  const install = async (settings, languages) => {
    fake = installFakeShell({ settings });
    vi.spyOn(navigator, 'languages', 'get').mockReturnValue(languages);
    const i18n = { locale: 'en' };
    const Vue = function () {};
    await installSettings(Vue, { i18n });
    await flushPromises();
    return { i18n, Vue };
  };

  it.each([
    ['auto', ['zh-HK'], 'zhtw', ['zhtw']],
    ['en', ['ja'], 'en', []],
    ['zh', ['ja'], 'zh', []],
    // Not one of the four codes: the tray was built as Chinese, so it must be told.
    ['zh-TW', ['en-US'], 'en', ['en']],
  ])(
    'stored %s, preferred %j: translator %s, tray told %j',
    async (stored, languages, locale, told) => {
      const { i18n, Vue } = await install({ locale: stored }, languages);
      expect(i18n.locale).toBe(locale);
      expect(fake.callsOf('update_tray_locale').map((a) => a.locale)).toEqual(told);
      expect(Vue.prototype.$settings).toBe(settingsStore);
    },
  );

  it('follows every later change of locale, resolving it first, and tells the tray each time', async () => {
    const { i18n } = await install({ locale: 'en' }, ['zh-CN']);
    fake.emit('store://change', { path: 'settings.json', key: 'locale', value: 'ja' });
    fake.emit('store://change', { path: 'settings.json', key: 'locale', value: 'auto' });
    await flushPromises();
    expect(i18n.locale).toBe('zh');
    expect(fake.callsOf('update_tray_locale').map((a) => a.locale)).toEqual(['ja', 'zh']);
  });
});
