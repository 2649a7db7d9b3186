// Helpers for scripts that drive the batch text page of the real client (injected into the
// main window). Set window.__batchEnv = {api, vendorHosts} before this file: the first load
// stores them as the window's development overrides and reloads, so the page talks to the
// case's own service and fake vendors. Then window.__batch offers:
//   ready()                       resolves once the page is up, logged in as the test user
//   page(), batch()               the page's and the batch list's component
//   waitFor(fn, ms)               polls fn until it answers a true value
//   click(selector)               clicks the first element matching it
//   drop(files)                   drops File objects on the drop area
//   dataUrlFile(dataUrl, name)    a File holding a data URL's bytes
//   state()                       {names, statuses, errors, form, toasts}
//   resumed()                     resolves when the case calls resume_driver (lib.sh)
(() => {
  const v = window.__vostrel;
  const env = window.__batchEnv || {};
  const KEY = 'vostrel.dev';
  if (!sessionStorage.getItem(KEY)) {
    sessionStorage.setItem(KEY, JSON.stringify({ devApi: env.api, vendorHosts: env.vendorHosts }));
    location.reload();
    window.__batch = { ready: () => new Promise(() => {}) };
    return;
  }
  const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
  async function waitFor(fn, ms = 20000) {
    const end = Date.now() + ms;
    for (;;) {
      let value;
      try {
        value = fn();
      } catch {
        value = undefined;
      }
      if (value) return value;
      if (Date.now() > end) throw new Error(`timed out: ${fn}`);
      await sleep(50);
    }
  }
  // The kept-alive frame owns the page's element, so the page is found from the list's.
  const batch = () => document.querySelector('.batch-page').__vue__;
  const page = () => batch().$parent;
  const toasts = [];
  new MutationObserver(() => {
    for (const n of document.querySelectorAll('.toast-notice')) {
      if (!n.dataset.seen) {
        n.dataset.seen = '1';
        toasts.push(n.textContent.trim());
      }
    }
  }).observe(document.body, { childList: true, subtree: true });

  const fromBase64 = (b64) => Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
  const dataUrlFile = (dataUrl, name) => {
    const type = dataUrl.slice(5, dataUrl.indexOf(';'));
    return new File([fromBase64(dataUrl.slice(dataUrl.indexOf(',') + 1))], name, { type });
  };

  async function login() {
    const body = { username: 'test@example.com', password: 'test-password-1', type: 'email', token: '' };
    const signed = await v.invoke('make_signature', { json: JSON.stringify(body) });
    const answer = await v.invoke('plugin:http|fetch', {
      url: `${env.api}user/login`,
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: { type: 'Json', payload: JSON.parse(signed) },
      timeout: { secs: 10, nanos: 0 },
      responseType: 'binary',
    });
    const reply = JSON.parse(new TextDecoder().decode(fromBase64(answer.data)));
    if (reply.code !== 1) throw new Error(`login refused: ${JSON.stringify(reply)}`);
    await v.invoke('plugin:store|set', { path: 'settings.json', key: 'token', value: reply.data.token });
  }

  window.__batch = {
    sleep,
    waitFor,
    page,
    batch,
    dataUrlFile,
    toasts,
    async ready() {
      await waitFor(() => document.querySelector('.batch-page') && batch());
      if (env.api) await login();
      return true;
    },
    click(selector) {
      const el = document.querySelector(selector);
      if (!el) throw new Error(`nothing matches ${selector}`);
      el.click();
    },
    drop(files) {
      const dt = new DataTransfer();
      for (const f of files) dt.items.add(f);
      const area = document.querySelector('.batch-drop');
      area.dispatchEvent(new DragEvent('drop', { dataTransfer: dt, bubbles: true, cancelable: true }));
    },
    state() {
      const list = batch().shownList;
      const form = document.querySelector('[data-batch-submit]');
      return {
        names: list.map((r) => r.name),
        statuses: list.map((r) => (r.status === 'solved' ? (r.isSuccess ? 'ok' : 'failed') : r.status)),
        // What a failed tile says: inside a registered run no toast is shown, only this.
        errors: list.map((r) => r.error || ''),
        form: form && form.dataset.batchSubmit,
        toasts: [...toasts],
      };
    },
    // An F9 key press in the window, sent by the case's resume_driver once it has looked
    // at the screen; reported as the step "resumed" so that the case knows it arrived.
    resumed(ms = 60000) {
      return new Promise((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error('the case did not resume')), ms);
        const onKey = (event) => {
          if (event.key !== 'F9') return;
          window.removeEventListener('keydown', onKey, true);
          clearTimeout(timer);
          v.report({ step: 'resumed' });
          resolve();
        };
        window.addEventListener('keydown', onKey, true);
      });
    },
    report: (value) => v.report(value),
    exit: (code) => v.exit(code),
  };
})();
