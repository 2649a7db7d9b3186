// A stand-in for the native side of the page-side shell API, for web unit tests. It installs
// the same bridge object the client injects (window.__VOSTREL_IPC__), so every facility module
// runs unchanged, and records each call. Handlers may be replaced per test.

export const NATIVE_DEFAULTS = {
  user: null,
  token: '',
  locale: 'auto',
  ocr_text_lang: 'zh-Hans,zh-Hant,en-US',
  should_pop_window: true,
  should_compose_text: true,
  should_img_display: true,
  should_tray_loading: true,
  should_show_btn_tips: true,
  should_copy_result: true,
  should_window_pin: false,
  should_parse_img_class: false,
  should_offline: false,
  export_file_name_format: '{y}{m}{d}_{f}',
  shortcuts_capture: '',
  shortcuts_toggle_quick: '',
  capture_mode: 'general',
  serve_local_addr: '0.0.0.0',
  serve_local_port: 8888,
};

export const FAKE_DEVICE = {
  hw_model: 'unknown',
  os_type: 'linux',
  os_arch: 'x86_64',
  os_name: 'Debian GNU/Linux 12 (bookworm)',
  os_version: '12 (6.1.0)',
  kernel_version: '6.1.0',
  cpu_id: 'GenuineIntel',
  cpu_name: 'Intel(R) Core(TM)',
  cpu_brand: 'GenuineIntel',
  cpu_cores: '4',
  mac_address: '02:00:00:00:00:01',
  device_id: '00000000-0000-4000-8000-000000000000',
  app_id: '11111111-2222-4333-8444-555555555555',
  app_version: '0.2.7',
};

const STORE_PATH = 'settings.json';

// Like the native signer: the caller's text and number members as text, then the stamp,
// the device facts and a signature (here a fixed marker, not a real digest).
export function fakeSign(jsonText) {
  const body = JSON.parse(jsonText);
  const out = {};
  for (const [k, v] of Object.entries(body)) {
    if (typeof v === 'string' || typeof v === 'number') out[k] = String(v);
  }
  out.timestamp = '1700000000';
  out.nonce = 'fakenonce';
  Object.assign(out, FAKE_DEVICE);
  out.sign = 'fakesign';
  return JSON.stringify(out);
}

export function installFakeShell({ label = 'main', settings = {}, handlers = {} } = {}) {
  const listeners = new Map();
  const fake = {
    label,
    calls: [],
    settings: { ...NATIVE_DEFAULTS, ...settings },
    saves: 0,
    handlers: {},

    // Replaces the answer of one command: fn(args, fake) → value or a promise; throw or
    // reject to refuse the call.
    handle(cmd, fn) {
      fake.handlers[cmd] = fn;
      return fake;
    },
    callsOf(cmd) {
      return fake.calls.filter((c) => c.cmd === cmd).map((c) => c.args);
    },
    // Delivers an event to this page's listeners at once.
    emit(event, payload) {
      for (const cb of [...(listeners.get(event) || [])]) cb({ event, payload });
    },
    listenerCount(event) {
      return (listeners.get(event) || []).length;
    },
    uninstall() {
      delete window.__VOSTREL_IPC__;
    },
  };

  const later = (fn) => Promise.resolve().then(fn);

  const builtins = {
    'plugin:store|get': ({ key }) => (key in fake.settings ? fake.settings[key] : null),
    'plugin:store|set': ({ key, value }) => {
      fake.settings[key] = value;
      later(() => fake.emit('store://change', { path: STORE_PATH, key, value }));
      return null;
    },
    'plugin:store|save': () => {
      fake.saves += 1;
      return null;
    },
    'plugin:log|log': () => null,
    'plugin:event|emit': ({ event, payload }) => {
      later(() => fake.emit(event, payload));
      return null;
    },
    'plugin:dialog|ask': () => false,
    'plugin:dialog|confirm': () => false,
    'plugin:window|theme': () => 'light',
    'plugin:window|is_visible': () => true,
    'plugin:os|platform': () => 'linux',
    'plugin:os|arch': () => 'x86_64',
    'plugin:os|version': () => '6.1.0',
    'plugin:os|type': () => 'Linux',
    'plugin:app|version': () => '0.2.7',
    'plugin:app|name': () => 'Vostrel',
    'plugin:cli|matches': () => ({ args: { hidden: { value: false, occurrences: 0 } } }),
    'plugin:autostart|is_enabled': () => false,
    'plugin:updater|check': () => ({
      available: false,
      version: '0.2.7',
      currentVersion: '0.2.7',
      body: '',
      managed: false,
    }),
    'plugin:updater|download_and_install': () => null,
    make_signature: ({ json }) => fakeSign(json),
  };
  // Refused natively by the allow-list, with the same text.
  const refused =
    /^plugin:(fs\|(exists|read_dir|copy_file|rename|remove|remove_file|remove_dir|mkdir|create_dir|truncate)|clipboard\|read_text|notification\|.+)$/;
  const nullAnswer =
    /^(plugin:(window|dialog|clipboard|process|shell|autostart|globalShortcut)\|)|^(show_window|update_tray_locale|set_tray_icon|show_login_window)$/;

  window.__VOSTREL_IPC__ = {
    label,
    invoke(cmd, args = {}) {
      fake.calls.push({ cmd, args });
      const fn = fake.handlers[cmd] || handlers[cmd] || builtins[cmd];
      if (!fn) {
        if (refused.test(cmd))
          return Promise.reject(`${cmd} is not on the allow-list of this application`);
        if (nullAnswer.test(cmd)) return Promise.resolve(null);
        return Promise.reject(`command ${cmd} not found`);
      }
      try {
        return Promise.resolve(fn(args, fake));
      } catch (e) {
        return Promise.reject(e instanceof Error ? e.message : e);
      }
    },
    listen(event, cb) {
      if (!listeners.has(event)) listeners.set(event, []);
      listeners.get(event).push(cb);
      return () => {
        const list = listeners.get(event) || [];
        const i = list.indexOf(cb);
        if (i >= 0) list.splice(i, 1);
      };
    },
  };
  return fake;
}

// Lets queued promise callbacks and fake event deliveries run.
export async function flushPromises(rounds = 10) {
  for (let i = 0; i < rounds; i++) await Promise.resolve();
}
