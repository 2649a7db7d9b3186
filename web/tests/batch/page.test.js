import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createLocalVue, mount } from '@vue/test-utils';
import { installFakeShell, flushPromises } from '@shell/fake/index.js';
import { createUiStore } from '@/store/index.js';
import { createI18n } from '@/i18n/index.js';
import { settingsStore } from '@/store/settings.js';
import en from '@/i18n/en.js';

// jsdom has no canvas: compression keeps the image, and the PDF reader is a stand-in whose
// documents are described by the test.
vi.mock('@/recognition/image/compressImage.js', () => ({
  compressImage: async (dataUrl) => `${dataUrl}#small`,
}));
const pdf = vi.hoisted(() => ({ docs: {}, opened: [] }));
vi.mock('@/recognition/pdfImport.js', () => ({
  needsPassword: (e) => !!e && e.name === 'PasswordException' && e.code === 1,
  async openPdf(dataUrl, password) {
    pdf.opened.push(dataUrl);
    const doc = pdf.docs[dataUrl];
    if (!doc) throw new Error('Invalid PDF structure.');
    if (doc.password !== undefined && doc.password !== password) {
      throw Object.assign(new Error('Incorrect Password'), { name: 'PasswordException', code: 2 });
    }
    return { numPages: doc.pages, destroy: () => {} };
  },
  async renderPage(doc, n) {
    if (doc.numPages === 99) throw new Error('page failed');
    return `data:image/jpeg;base64,cGFnZQ${n}`;
  },
}));

const { default: Page } = await import('@/pages/image-ocr/index.vue');

const enc = (text) => btoa(unescape(encodeURIComponent(text)));
const dec = (b64) => decodeURIComponent(escape(atob(b64)));
const img = (n) => `data:image/png;base64,aW1n${n}`;
const PDF_HEAD = 'data:application/pdf;base64,';
const pdfUrl = (tag, encrypted = false) =>
  PDF_HEAD +
  btoa(`%PDF-1.4 ${tag}\ntrailer\n<< /Root 1 0 R ${encrypted ? '/Encrypt 5 0 R ' : ''}>>`);

// A dropped file holding the bytes of a data URL.
const fileOf = (url, name, type) =>
  new File([Uint8Array.from(atob(url.split(',')[1]), (c) => c.charCodeAt(0))], name, { type });

let fake;
let wrapper;
let store;
let toast;
let dialog;
let service;
let vendorFails;
let signTextReply;

function replyFor(url, body) {
  if (url.endsWith('sign/batch/new')) return service.batch(body);
  if (url.endsWith('sign/text')) {
    if (signTextReply) return signTextReply;
    return {
      code: 1,
      data: { engine: 'youdao', url: 'https://openapi.youdao.com/ocrapi', params: { appKey: 'k' } },
    };
  }
  if (url.startsWith('https://openapi.youdao.com')) {
    if (vendorFails()) return { errorCode: '1004' };
    const line = { boundingBox: '10,20,110,20,110,50,10,50', text: 'hello', lang: 'en' };
    return { errorCode: '0', Result: { regions: [{ lines: [line] }] } };
  }
  return { code: 1, data: {} };
}

function jsonBody(args) {
  const b = args.body;
  if (!b || b.type !== 'Json') return {};
  return typeof b.payload === 'string' ? JSON.parse(b.payload) : b.payload;
}

// The service's and the vendor's requests in order: [path, body members].
const requests = () =>
  fake
    .callsOf('plugin:http|fetch')
    .map((a) => {
      const path = a.url
        .replace(/^.*\/api\//, '')
        .replace('https://openapi.youdao.com/', 'vendor:');
      return [path, jsonBody(a)];
    })
    .filter(([path]) => path !== 'user/check');

function mountPage(settings = {}) {
  fake = installFakeShell({ settings: { token: 'tok', ...settings } });
  fake.handle('plugin:http|fetch', (args) => {
    const reply = replyFor(args.url, jsonBody(args));
    return { status: 200, headers: {}, url: args.url, data: enc(JSON.stringify(reply)) };
  });
  const localVue = createLocalVue();
  localVue.prototype.$settings = settingsStore;
  toast = { success: vi.fn(), error: vi.fn(), info: vi.fn() };
  dialog = { message: vi.fn(), save: vi.fn(async () => null) };
  localVue.prototype.$toast = toast;
  localVue.prototype.$dialog = dialog;
  localVue.prototype.$modalHelper = { afterOpen: vi.fn(), beforeClose: vi.fn() };
  localVue.prototype.$copyText = vi.fn(async () => {});
  store = createUiStore();
  wrapper = mount(Page, {
    localVue,
    store,
    i18n: createI18n(),
    attachTo: document.body,
    stubs: {
      'vue-editor': { props: ['value'], template: '<div class="editor-stub">{{ value }}</div>' },
      'vue-cropper': true,
      screenmask: true,
    },
  });
  return wrapper;
}

const records = () => Object.values(store.state.ocr.images);
const names = () => wrapper.vm.$refs.batch.shownList.map((r) => r.name);
const batch = () => wrapper.vm.$refs.batch;

function seed(count, props = {}) {
  for (let i = 0; i < count; i += 1) {
    store.commit('ocr/addImage', {
      hash: `h${String(i).padStart(2, '0')}`,
      name: `seed${String(i).padStart(2, '0')}.png`,
      size: 10,
      dataUrl: img(i),
      dataUrlOrigin: img(i),
      result: {},
      status: 'pending',
      isSuccess: false,
      ...props,
    });
  }
}

// The open dialog answers `paths`; each path reads as its entry of `files` (a rejection for
// an Error).
function choosing(paths, files) {
  fake.handle('plugin:dialog|open', () => paths);
  fake.handle('read_file_dataurl', ({ file }) => {
    const v = files[file];
    if (v instanceof Error) throw v;
    return v;
  });
}

async function settle() {
  for (let i = 0; i < 6; i += 1) {
    await flushPromises(20);
    await new Promise((r) => setTimeout(r, 0));
  }
}

beforeEach(() => {
  service = { batch: () => ({ code: 1, data: {} }) };
  vendorFails = () => false;
  signTextReply = null;
  pdf.docs = {};
  pdf.opened = [];
  vi.spyOn(console, 'log').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  wrapper.destroy();
  fake.uninstall();
  vi.restoreAllMocks();
});

describe('adding to the list', () => {
  it.each([
    ['30 chosen onto 25 are refused as a whole', 25, 30, 25, true],
    ['25 chosen onto 25 are all added', 25, 25, 50, false],
  ])('%s', async (_, listed, chosen, after, refused) => {
    mountPage();
    seed(listed);
    const paths = Array.from({ length: chosen }, (_, i) => `/home/u/c${i}.png`);
    choosing(paths, Object.fromEntries(paths.map((p, i) => [p, img(`c${i}`)])));
    await batch().chooseFiles();
    await settle();
    expect(records()).toHaveLength(after);
    expect(dialog.message).toHaveBeenCalledTimes(refused ? 1 : 0);
    if (refused) expect(dialog.message).toHaveBeenCalledWith(en.text.error_size);
  });

  it('keeps one record for the same picture chosen and then dropped', async () => {
    mountPage();
    const same = `data:image/png;base64,${btoa('same picture')}`;
    choosing(['/home/u/a.png'], { '/home/u/a.png': same });
    await batch().chooseFiles();
    await settle();
    await batch().onDrop({ dataTransfer: { files: [fileOf(same, 'b.png', 'image/png')] } });
    await settle();
    expect(records().map((r) => r.name)).toEqual(['a.png']);
    expect(records()[0].hash).toMatch(/^[0-9a-f]{40}$/);
    expect(records()[0].dataUrl).toBe(`${same}#small`);
  });

  it('skips an unreadable file with a message naming it and keeps the rest', async () => {
    mountPage();
    seed(2);
    choosing(['/home/u/good.png', '/home/u/gone.png'], {
      '/home/u/good.png': img('good'),
      '/home/u/gone.png': new Error('No such file or directory (os error 2)'),
    });
    await batch().chooseFiles();
    await settle();
    expect(
      records()
        .map((r) => r.name)
        .sort(),
    ).toEqual(['good.png', 'seed00.png', 'seed01.png']);
    expect(toast.error).toHaveBeenCalledWith(`${en.app.file_skipped} gone.png`, { duration: 3000 });
  });
});

describe('PDF import', () => {
  it('replaces the list by the pages of a.b.pdf, named after it', async () => {
    mountPage();
    seed(2);
    const url = pdfUrl('three');
    pdf.docs[url] = { pages: 3 };
    choosing(['/home/u/a.b.pdf'], { '/home/u/a.b.pdf': url });
    await batch().chooseFiles();
    await settle();
    expect(names()).toEqual(['a_b_1.png', 'a_b_2.png', 'a_b_3.png']);
    expect(wrapper.vm.isPDFImages).toBe(true);
    expect(wrapper.vm.pdfLoading).toBe(false);
  });

  it('imports only the first PDF of a dropped set, and says so', async () => {
    mountPage();
    const first = pdfUrl('first');
    pdf.docs[first] = { pages: 2 };
    await batch().onDrop({
      dataTransfer: {
        files: [
          fileOf(`data:image/png;base64,${btoa('x')}`, 'x.png', 'image/png'),
          fileOf(first, 'first.pdf', 'application/pdf'),
          fileOf(pdfUrl('second'), 'second.pdf', 'application/pdf'),
        ],
      },
    });
    await settle();
    expect(pdf.opened).toEqual([first]);
    expect(names()).toEqual(['first_1.png', 'first_2.png']);
    expect(toast.info).toHaveBeenCalledWith(en.app.pdf_only, { duration: 3000 });
  });

  it.each([
    ['a damaged file', () => pdfUrl('broken'), 'Invalid PDF structure.'],
    [
      'a first page that cannot be rendered',
      (u) => ((pdf.docs[u] = { pages: 99 }), u),
      'page failed',
    ],
  ])('leaves the list as it was after %s', async (_, make, message) => {
    mountPage();
    seed(3);
    const url = make(pdfUrl('bad'));
    choosing(['/home/u/bad.pdf'], { '/home/u/bad.pdf': url });
    await batch().chooseFiles();
    await settle();
    expect(records()).toHaveLength(3);
    expect(toast.error).toHaveBeenCalledWith(message, { duration: 3000 });
    expect(store.state.app.isScreenMaskShow).toBe(false);
  });

  it('asks for the password of an encrypted PDF, uses it once and never logs it', async () => {
    mountPage();
    seed(1);
    const url = pdfUrl('locked', true);
    pdf.docs[url] = { pages: 2, password: 'right-horse' };
    const logged = [];
    for (const level of ['log', 'error', 'warn', 'info', 'debug']) {
      console[level].mockRestore?.();
      vi.spyOn(console, level).mockImplementation((...a) => logged.push(JSON.stringify(a)));
    }
    choosing(['/home/u/locked.pdf'], { '/home/u/locked.pdf': url });

    // A wrong password: the reader's message, the list untouched, the password gone.
    await batch().chooseFiles();
    await settle();
    expect(wrapper.vm.showPrompt).toBe(true);
    wrapper.vm.pdfPendPassword = 'wrong-horse';
    await wrapper.vm.confirmPromptPassword();
    await settle();
    expect(toast.error).toHaveBeenCalledWith('Incorrect Password', { duration: 3000 });
    expect(records()).toHaveLength(1);
    expect(wrapper.vm.pdfPendPassword).toBe('');
    expect(wrapper.vm.showPrompt).toBe(false);

    // The right one, typed after adding the file again.
    await batch().chooseFiles();
    await settle();
    wrapper.vm.pdfPendPassword = 'right-horse';
    await wrapper.vm.confirmPromptPassword();
    await settle();
    expect(names()).toEqual(['locked_1.png', 'locked_2.png']);
    expect(wrapper.vm.pdfPendPassword).toBe('');
    expect(wrapper.vm.pdfPendProcess).toBe(null);
    expect(logged.join('\n')).not.toMatch(/horse/);
  });

  it('leaves the list unchanged when the prompt is closed', async () => {
    mountPage();
    seed(2);
    const url = pdfUrl('locked', true);
    pdf.docs[url] = { pages: 2, password: 'p' };
    choosing(['/home/u/locked.pdf'], { '/home/u/locked.pdf': url });
    await batch().chooseFiles();
    await settle();
    wrapper.vm.closePromptPassword();
    await settle();
    expect(records()).toHaveLength(2);
    expect(pdf.opened).toEqual([]);
    expect(store.state.app.isScreenMaskShow).toBe(false);
  });
});

describe('a batch run', () => {
  it.each([
    [
      'two online: one registration, then each grant with its id',
      2,
      {},
      ['sign/batch/new', 'sign/text', 'vendor:ocrapi', 'sign/text', 'vendor:ocrapi'],
    ],
    ['one online: no registration', 1, {}, ['sign/text', 'vendor:ocrapi']],
    ['three offline: no request at all', 3, { should_offline: true }, []],
  ])('%s', async (_, count, settings, paths) => {
    mountPage(settings);
    fake.handle('local_ocr', () => '{"lines":[]}');
    await settle();
    seed(count);
    await batch().processAll();
    await settle();
    const sent = requests();
    expect(sent.map(([p]) => p).sort()).toEqual([...paths].sort());
    expect(sent.filter(([p]) => p === 'sign/batch/new').map(([, b]) => b.batchCount)).toEqual(
      paths.includes('sign/batch/new') ? ['2'] : [],
    );
    const batchIds = sent.filter(([p]) => p === 'sign/text').map(([, b]) => b.batchId);
    if (count === 2) {
      const reg = sent.find(([p]) => p === 'sign/batch/new')[1];
      expect(reg.batchId).toMatch(
        /^[0-9a-f]{8}-[0-9a-f]{4}-1[0-9a-f]{3}-[0-9a-f]{4}-[0-9a-f]{12}$/,
      );
      expect(reg.batchNonce).toMatch(/^[o-z][0-9a-z]{8}$/);
      expect(batchIds).toEqual([reg.batchId, reg.batchId]);
    } else {
      expect(batchIds.every((id) => id === undefined)).toBe(true);
    }
    expect(fake.callsOf('local_ocr')).toHaveLength(settings.should_offline ? count : 0);
    expect(records().every((r) => r.status === 'solved' && r.isSuccess)).toBe(true);
    expect(wrapper.find('[data-batch-submit="result"]').exists()).toBe(true);
  });

  it('sends nothing for a run asked for before offline mode was read', async () => {
    mountPage({ should_offline: true });
    fake.handle('local_ocr', () => '{"lines":[]}');
    seed(2);
    await batch().processAll();
    await settle();
    expect(requests()).toEqual([]);
    expect(fake.callsOf('local_ocr')).toHaveLength(2);
    expect(records().every((r) => r.isSuccess === true)).toBe(true);
  });

  it('starts nothing after a refused registration, and shows why', async () => {
    mountPage();
    service.batch = () => ({ code: 0, msg: 'busy', data: { reason: 'limited' } });
    seed(2);
    await batch().processAll();
    await settle();
    expect(toast.error).toHaveBeenCalledWith(en.app.ocr_limited, { duration: 3000 });
    expect(requests().map(([p]) => p)).toEqual(['sign/batch/new']);
    expect(records().every((r) => r.status === 'pending')).toBe(true);
  });

  it('turns a failed tile red without a message inside a run, with one for a single record', async () => {
    mountPage();
    seed(2);
    let calls = 0;
    vendorFails = () => (calls += 1) === 1;
    await batch().processAll();
    await settle();
    expect(toast.error).not.toHaveBeenCalled();
    expect(records().filter((r) => r.isSuccess === false && r.status === 'solved')).toHaveLength(1);
    const failed = records().find((r) => !r.isSuccess);
    vendorFails = () => true;
    await batch().processSingle(failed.hash);
    await settle();
    expect(toast.error).toHaveBeenCalledWith('识别图片过大', { duration: 3000 });
  });

  it.each([
    ['a native rejection with an empty text', { should_offline: true }],
    ['a refusal with an empty message', {}],
  ])('says on the tile and the toast that a recognition failed after %s', async (_, settings) => {
    mountPage(settings);
    await settle();
    fake.handle('local_ocr', () => {
      throw '';
    });
    signTextReply = { code: 0, msg: '', data: {} };
    seed(1);
    await batch().processAll();
    await settle();
    expect(records()[0]).toMatchObject({ status: 'solved', isSuccess: false });
    expect(records()[0].error).toBe(en.text.error_api);
    expect(toast.error).toHaveBeenCalledWith(en.text.error_api, { duration: 3000 });
    expect(wrapper.find('.batch-tile__error').text()).toBe(en.text.error_api);
  });

  it('shows done / total on the submit button while a run is under way', async () => {
    mountPage({ should_offline: true });
    await settle();
    const answers = [];
    fake.handle('local_ocr', () => new Promise((resolve) => answers.push(resolve)));
    seed(3);
    batch().processAll();
    await settle();
    const button = () => wrapper.find('[data-batch-submit="processing"]');
    expect(button().text()).toContain('0 / 3');
    answers[0]('{"lines":[]}');
    await settle();
    expect(button().text()).toContain('1 / 3');
    answers.slice(1).forEach((a) => a('{"lines":[]}'));
    await settle();
    expect(wrapper.find('[data-batch-submit="result"]').exists()).toBe(true);
  });
});

describe('the result view', () => {
  it('moves with the arrows only while the editor is not focused, and Escape closes it', async () => {
    mountPage();
    seed(3);
    const key = (k) => window.dispatchEvent(new KeyboardEvent('keydown', { key: k }));
    batch().viewResult('h01');
    await wrapper.vm.$nextTick();
    key('ArrowRight');
    expect(batch().viewResultImages.map((r) => r.hash)).toEqual(['h02']);
    wrapper.vm.isResultEditorFocus = true;
    key('ArrowLeft');
    expect(batch().viewResultImages.map((r) => r.hash)).toEqual(['h02']);
    key('Escape');
    expect(batch().isViewResultMode).toBe(false);
    expect(wrapper.vm.viewResultText).toBe('');
  });

  it('exports under the whole name of a record named without "."', async () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date(2022, 11, 5, 10, 0, 0));
    mountPage();
    await settle();
    seed(1, { name: 'scan', status: 'solved', isSuccess: true, result: [] });
    batch().viewResult('h00');
    wrapper.vm.viewResultText = '<p>p1</p><p>p2</p>';
    dialog.save.mockResolvedValue('/home/u/out.txt');
    fake.handle('save_file_b64', () => null);
    await wrapper.vm.exportTxt();
    vi.useRealTimers();
    expect(dialog.save).toHaveBeenCalledWith({
      defaultPath: '20221205_scan.txt',
      filters: [{ name: '*', extensions: ['txt'] }],
    });
    const [{ file, b64 }] = fake.callsOf('save_file_b64');
    expect([file, dec(b64)]).toEqual(['/home/u/out.txt', 'p1\np2\n']);
    expect(toast.success).toHaveBeenCalledWith(en.app.save_success);
  });
});

describe('the export flow', () => {
  it.each([
    ['a cancelled dialog writes nothing and says nothing', null, null, []],
    [
      'a refused write is shown in a message box',
      '/home/u/x.txt',
      'Permission denied (os error 13)',
      ['Permission denied (os error 13)'],
    ],
  ])('%s', async (_, path, failure, messages) => {
    mountPage();
    await settle();
    seed(1, { status: 'solved', isSuccess: true, result: [] });
    batch().viewResult('h00');
    wrapper.vm.viewResultText = '<p>text</p>';
    dialog.save.mockResolvedValue(path);
    fake.handle('save_file_b64', () => {
      if (failure) throw new Error(failure);
      return null;
    });
    await wrapper.vm.exportDocx();
    expect(fake.callsOf('save_file_b64')).toHaveLength(path ? 1 : 0);
    expect(dialog.message.mock.calls.map(([text]) => text)).toEqual(messages);
    expect(toast.success).not.toHaveBeenCalled();
  });
});

describe('paste', () => {
  it('goes to the page only while it is on screen', async () => {
    mountPage();
    fake.handle('plugin:clipboard|read_image', () => img('clip'));
    const paste = () => document.body.dispatchEvent(new Event('paste', { bubbles: true }));
    batch().$options.deactivated[0].call(batch());
    paste();
    await settle();
    expect(records()).toHaveLength(0);
    batch().$options.activated[0].call(batch());
    paste();
    await settle();
    expect(records().map((r) => r.dataUrl)).toEqual([`${img('clip')}#small`]);
    expect(records()[0].name).toMatch(/^image_\d{8}_\d{6}_[0-9a-z]{8}\.png$/);
  });
});
