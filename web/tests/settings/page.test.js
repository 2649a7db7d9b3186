import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { clampPort } from '@/pages/settings/index.vue';
import config from '@/config/index.js';
import { mountSettings, settle, writes } from './mountPage.js';

const enc = (text) => btoa(unescape(encodeURIComponent(text)));

let page;
beforeEach(() => {
  vi.spyOn(console, 'log').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  page.wrapper.destroy();
  page.fake.uninstall();
  vi.restoreAllMocks();
});

const row = (name) => page.wrapper.find(`[data-row="${name}"]`);
const toggle = async (name) => {
  await row(name).find('.el-switch').trigger('click');
  await settle();
};
async function type(name, text) {
  const input = row(name).find('input');
  input.element.value = text;
  await input.trigger('input');
  await input.trigger('change');
  await settle();
}

const STORED = {
  user: { nickname: 'Ada', avatars: ['https://example.org/a.png'] },
  locale: 'ja',
  should_offline: true,
  should_serve_local: true,
  should_copy_result: false,
  should_pop_window: false,
  should_parse_img_class: true,
  should_tray_loading: true,
  should_show_btn_tips: false,
  export_file_name_format: '{f}_{h}{i}',
  ocr_text_lang: 'de-DE',
  serve_local_addr: '127.0.0.1',
  serve_local_port: 9000,
  capture_mode: 'dynamic',
  shortcuts_capture: 'F2',
  shortcuts_toggle_quick: 'Alt + Q',
};

describe('start', () => {
  it('reads every setting into its control and writes nothing', async () => {
    page = await mountSettings({
      settings: STORED,
      before: (fake) => fake.handle('plugin:autostart|is_enabled', () => true),
    });
    const vm = page.wrapper.vm;
    expect({
      user: vm.user,
      locale: vm.locale,
      autostart: vm.shouldAutostart,
      offline: vm.shouldOffline,
      serveLocal: vm.shouldServeLocal,
      copy: vm.shouldCopyResult,
      pop: vm.shouldPopWindow,
      classify: vm.shouldParseImgClass,
      loading: vm.shouldTrayLoading,
      tips: vm.shouldShowBtnTips,
      format: vm.exportFileNameFormat,
      lang: vm.ocrTextLang,
      addr: vm.serveLocalAddr,
      port: vm.serveLocalPort,
      mode: vm.captureMode,
    }).toEqual({
      user: STORED.user,
      locale: 'ja',
      autostart: true,
      offline: true,
      serveLocal: true,
      copy: false,
      pop: false,
      classify: true,
      loading: true,
      tips: false,
      format: '{f}_{h}{i}',
      lang: 'de-DE',
      addr: '127.0.0.1',
      port: 9000,
      mode: 'dynamic',
    });
    expect(page.fake.callsOf('plugin:store|set')).toEqual([]);
    expect(page.fake.saves).toBe(0);
    expect(page.fake.callsOf('plugin:autostart|enable')).toEqual([]);
    expect(page.fake.callsOf('plugin:autostart|disable')).toEqual([]);
    expect(page.wrapper.vm.$store.state.app.isSidebarShow).toBe(false);
  });

  it('with the defaults also writes nothing, and a stored null leaves the local server off', async () => {
    page = await mountSettings({ settings: { should_serve_local: null } });
    expect(page.wrapper.vm.shouldServeLocal).toBe(false);
    expect(page.fake.callsOf('plugin:store|set')).toEqual([]);
    expect(page.fake.saves).toBe(0);
  });

  it('titles the window in the resolved language and relabels the language options', async () => {
    page = await mountSettings({ settings: { locale: 'zhtw', should_offline: true } });
    page.fake.emit('store://change', { path: 'settings.json', key: 'locale', value: 'en' });
    await settle();
    expect(page.fake.callsOf('plugin:window|set_title').map((a) => a.title)).toEqual([
      '設定',
      'Settings',
    ]);
    expect(page.wrapper.vm.ocrLangOptions.map((o) => o.label)).toEqual([
      'Chinese/English',
      'French',
      'German',
      'Italian',
      'Spanish',
      'Portuguese',
    ]);
  });
});

describe('controls write their one key when changed', () => {
  it.each([
    ['should_tray_loading', false],
    ['should_show_btn_tips', false],
    ['should_parse_img_class', true],
    ['should_pop_window', false],
    ['should_copy_result', false],
  ])('the %s switch', async (name, value) => {
    page = await mountSettings();
    await toggle(name);
    expect(writes(page.fake)).toEqual([[name, value]]);
    expect(page.fake.saves).toBe(1);
  });

  it('the text fields, on change', async () => {
    page = await mountSettings({ settings: { should_offline: true, should_serve_local: true } });
    await type('export-name', '{y}-{f}');
    await type('local-addr', '192.168.1.2');
    expect(writes(page.fake)).toEqual([
      ['export_file_name_format', '{y}-{f}'],
      ['serve_local_addr', '192.168.1.2'],
    ]);
  });

  it('start at login goes to the autostart service, not the settings file', async () => {
    page = await mountSettings({
      before: (fake) =>
        fake.handle('plugin:autostart|disable', () => {
          throw 'cannot remove the entry';
        }),
    });
    await toggle('autostart');
    await toggle('autostart');
    expect(page.fake.callsOf('plugin:autostart|enable')).toHaveLength(1);
    expect(page.fake.callsOf('plugin:autostart|disable')).toHaveLength(1);
    // The failure is not reported and the switch stays where the user put it.
    expect(page.wrapper.vm.shouldAutostart).toBe(false);
    expect(writes(page.fake)).toEqual([]);
  });

  it('switching offline mode off also switches the local server off and hides its rows', async () => {
    page = await mountSettings({
      settings: { should_offline: true, should_serve_local: true },
    });
    expect(row('local-port').exists()).toBe(true);
    await toggle('offline');
    expect(writes(page.fake)).toEqual([
      ['should_offline', false],
      ['should_serve_local', false],
    ]);
    expect(page.wrapper.vm.shouldServeLocal).toBe(false);
    expect(row('ocr-lang').exists()).toBe(false);
    expect(row('serve-local').exists()).toBe(false);
    await toggle('offline');
    expect(writes(page.fake).slice(2)).toEqual([['should_offline', true]]);
    expect(row('serve-local').exists()).toBe(true);
    expect(row('local-port').exists()).toBe(false);
  });
});

describe('the port', () => {
  it.each([
    [79, 80],
    [80, 80],
    [65535, 65535],
    [65536, 65535],
    [443.4, 443],
    [443.5, 444],
    [-5, 80],
    ['', 8888],
    ['abc', 8888],
  ])('clampPort(%j) → %j', (typed, stored) => {
    expect(clampPort(typed)).toBe(stored);
  });

  it.each([
    ['70000', 65535],
    ['12', 80],
    ['8080.6', 8081],
  ])('typing %s stores %d', async (typed, stored) => {
    page = await mountSettings({ settings: { should_offline: true, should_serve_local: true } });
    await type('local-port', typed);
    expect(writes(page.fake)).toEqual([['serve_local_port', stored]]);
    expect(page.fake.settings.serve_local_port).toBe(stored);
    expect(page.fake.saves).toBe(1);
    expect(row('local-port').find('input').element.value).toBe(String(stored));
  });

  it('a failed save puts 8888 back', async () => {
    page = await mountSettings({ settings: { should_offline: true, should_serve_local: true } });
    let saves = 0;
    page.fake.handle('plugin:store|save', () => {
      if (++saves === 1) throw 'No space left on device (os error 28)';
      return null;
    });
    await type('local-port', '9100');
    expect(console.error).toHaveBeenCalledWith(
      'setSettings err',
      'No space left on device (os error 28)',
    );
    expect(writes(page.fake)).toEqual([
      ['serve_local_port', 9100],
      ['serve_local_port', 8888],
    ]);
    expect(page.wrapper.vm.serveLocalPort).toBe(8888);
  });
});

describe('rows of the Linux desktop', () => {
  it('shows the capture mode and the offline rows, the language rows only while offline', async () => {
    page = await mountSettings();
    expect(row('capture-mode').exists()).toBe(true);
    expect(row('offline').exists()).toBe(true);
    expect(row('ocr-lang').exists()).toBe(false);
    expect(
      page.wrapper
        .findAll('[data-section="quick"] .settings-variables li')
        .wrappers.map((w) => w.text()),
    ).toEqual([
      '- {f} Image file name',
      '- {y} Year',
      '- {m} Month',
      '- {d} Day',
      '- {h} Hour',
      '- {i} Minute',
      '- {s} Second',
    ]);
  });
});

describe('account', () => {
  const serviceReply = (fake, reply) =>
    fake.handle('plugin:http|fetch', () => ({
      status: 200,
      headers: {},
      data: enc(JSON.stringify(reply)),
    }));

  it('logged out: the login button opens the login window', async () => {
    page = await mountSettings();
    expect(row('account').text()).toContain('not login');
    await row('account').find('[data-action="login"]').trigger('click');
    expect(page.fake.callsOf('show_login_window')).toEqual([
      { section: 'login', service: 'single' },
    ]);
  });

  it('follows a login made in another window', async () => {
    page = await mountSettings();
    page.fake.emit('store://change', {
      path: 'settings.json',
      key: 'user',
      value: { nickname: 'Ada', avatars: [] },
    });
    await settle();
    expect(row('account').find('[data-field="nickname"]').text()).toBe('Ada');
  });

  it('logging out clears the session; a refusal is shown with its message', async () => {
    page = await mountSettings({ settings: { token: 't', user: { nickname: 'Ada' } } });
    serviceReply(page.fake, { code: 0, msg: '会话不存在' });
    await row('account').find('[data-action="logout"]').trigger('click');
    await settle();
    expect(page.wrapper.vm.$dialog.message).toHaveBeenCalledWith('会话不存在');
    expect(page.fake.settings.token).toBe('t');

    serviceReply(page.fake, { code: 1, msg: '' });
    await row('account').find('[data-action="logout"]').trigger('click');
    await settle();
    expect(writes(page.fake)).toEqual([
      ['token', ''],
      ['user', null],
    ]);
    expect(row('account').text()).toContain('not login');
  });

  it('refresh reports the launch as "userinfo", spins meanwhile and shows a failure', async () => {
    page = await mountSettings({ settings: { token: 't', user: { nickname: 'Ada' } } });
    serviceReply(page.fake, { code: 1, data: { token: 'fresh', user: { nickname: 'Ada L.' } } });
    const reload = () => row('account').find('[data-action="refresh"]');
    reload().trigger('click');
    await page.wrapper.vm.$nextTick();
    expect(reload().classes()).toContain('is-spinning');
    await settle();
    expect(JSON.parse(page.fake.callsOf('make_signature')[0].json)).toEqual({
      source: 'userinfo',
      token: 't',
    });
    expect(page.fake.settings.token).toBe('fresh');
    expect(row('account').find('[data-field="nickname"]').text()).toBe('Ada L.');
    expect(reload().classes()).not.toContain('is-spinning');

    page.fake.handle('plugin:http|fetch', () => {
      throw 'failed to execute API: connection refused';
    });
    await reload().trigger('click');
    await settle();
    expect(page.wrapper.vm.$dialog.message).toHaveBeenCalledWith(
      'failed to execute API: connection refused',
    );
    expect(page.wrapper.vm.isRefreshing).toBe(false);
  });

  // A failed request's error holds the signed body, and with it the session token.
  it('writes no token to the console when a refresh or a log-out fails', async () => {
    page = await mountSettings({ settings: { token: 'tok-Secret-77', user: { nickname: 'Ada' } } });
    page.fake.handle('plugin:http|fetch', () => ({ status: 500, headers: {}, data: enc('{}') }));
    await row('account').find('[data-action="refresh"]').trigger('click');
    await settle();
    await row('account').find('[data-action="logout"]').trigger('click');
    await settle();
    expect(page.wrapper.vm.$dialog.message).toHaveBeenCalledTimes(2);
    const seen = new WeakSet();
    const written = [console.log, console.error]
      .flatMap((fn) => fn.mock.calls)
      .map((args) =>
        JSON.stringify(args, (k, v) => {
          if (v && typeof v === 'object') {
            if (seen.has(v)) return undefined;
            seen.add(v);
            if (v instanceof Error) return { ...v, message: v.message };
          }
          return v;
        }),
      );
    expect(written.join('\n')).not.toContain('tok-Secret-77');
  });
});

describe('about', () => {
  it('opens the help and feedback pages through the shell', async () => {
    page = await mountSettings();
    await page.wrapper.find('[data-action="help"]').trigger('click');
    await page.wrapper.find('[data-action="feedback"]').trigger('click');
    const opened = page.fake.callsOf('plugin:shell|open').map((a) => new URL(a.path).protocol);
    expect(opened).toEqual(['https:', 'https:']);
  });

  it('hands on nothing but a web address', async () => {
    const help = config.links.help;
    config.links.help = 'file:///etc/passwd';
    try {
      page = await mountSettings();
      await page.wrapper.find('[data-action="help"]').trigger('click');
      await settle();
    } finally {
      config.links.help = help;
    }
    expect(page.fake.callsOf('plugin:shell|open')).toEqual([]);
    expect(console.error).toHaveBeenCalledWith('open err', 'not a web address: file:///etc/passwd');
  });
});
