// The formula and table pages mounted on the fake shell: what they ask the service and the
// vendors for, what they show, copy and save, and what they do offline.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createLocalVue, mount } from '@vue/test-utils';
import { utils, write } from '@e965/xlsx';
import { installFakeShell, flushPromises } from '@shell/fake/index.js';
import { createUiStore } from '@/store/index.js';
import { createI18n } from '@/i18n/index.js';
import { settingsStore } from '@/store/settings.js';
import en from '@/i18n/en.js';
import { LATEX_EMPTY_TEXT } from '@/recognition/latexView.js';
import { TABLE_EMPTY_TEXT } from '@/recognition/tableView.js';

vi.mock('@/recognition/image/compressImage.js', () => ({
  compressImage: async (dataUrl) => dataUrl,
}));

const { default: LatexPage } = await import('@/pages/image-to-latex/index.vue');
const { default: ExcelPage } = await import('@/pages/image-to-excel/index.vue');

const LATEX_URL = 'https://rest-api.xfyun.cn/v2/itr';
const TABLE_URL = 'https://ocr.tencentcloudapi.com/';
const enc = (text) => btoa(unescape(encodeURIComponent(text)));
const img = (n) => `data:image/png;base64,aW1n${n}`;

function workbook(rows) {
  const book = utils.book_new();
  utils.book_append_sheet(book, utils.aoa_to_sheet(rows), 'S');
  return write(book, { type: 'base64', bookType: 'xlsx' });
}

let fake;
let wrapper;
let store;
let toast;
let dialog;
let copied;
let vendor;

const GRANTS = {
  'sign/latex': { engine: 'xunfei', url: LATEX_URL, headers: { Digest: 'd' } },
  'sign/table': { engine: 'tencent', url: TABLE_URL, params: { signature: 'ab' } },
};

function jsonBody(args) {
  const b = args.body;
  if (!b || b.type !== 'Json') return undefined;
  return typeof b.payload === 'string' ? JSON.parse(b.payload) : b.payload;
}

// The requests that went out, in order, without the session checks: [path, body].
const requests = () =>
  fake
    .callsOf('plugin:http|fetch')
    .map((a) => [a.url.replace(/^.*\/api\//, ''), jsonBody(a)])
    .filter(([path]) => path !== 'user/check');

function mountPage(Page, settings = {}) {
  fake = installFakeShell({ settings: { token: 'tok', ...settings } });
  fake.handle('plugin:http|fetch', (args) => {
    const path = args.url.replace(/^.*\/api\//, '');
    let reply = { code: 1, data: GRANTS[path] || {} };
    if (args.url === LATEX_URL) reply = vendor.latex();
    if (args.url === TABLE_URL) reply = vendor.table();
    return { status: 200, headers: {}, url: args.url, data: enc(JSON.stringify(reply)) };
  });
  const localVue = createLocalVue();
  localVue.prototype.$settings = settingsStore;
  toast = { success: vi.fn(), error: vi.fn(), info: vi.fn() };
  dialog = { message: vi.fn(), save: vi.fn(async () => '/home/u/out') };
  copied = [];
  localVue.prototype.$toast = toast;
  localVue.prototype.$dialog = dialog;
  localVue.prototype.$modalHelper = { afterOpen: vi.fn(), beforeClose: vi.fn() };
  localVue.prototype.$copyText = vi.fn(async (text) => copied.push(text));
  store = createUiStore();
  wrapper = mount(Page, {
    localVue,
    store,
    i18n: createI18n(),
    attachTo: document.body,
    stubs: { 'vue-cropper': true, screenmask: true },
  });
}

const batch = () => wrapper.vm.$refs.batch;

async function settle() {
  for (let i = 0; i < 6; i += 1) {
    await flushPromises(20);
    await new Promise((r) => setTimeout(r, 0));
  }
}

async function add(...names) {
  for (const [i, name] of names.entries()) {
    await batch().addRecord({ name, size: 4, dataUrl: img(i) });
  }
}

beforeEach(() => {
  vendor = {
    latex: () => ({
      code: 0,
      data: {
        region: [
          { type: 'text', recog: { content: 'ifly-latex-begin \\frac{a}{b}<p ifly-latex-end' } },
        ],
      },
    }),
    table: () => ({
      Response: {
        Data: workbook([
          ['a', 'b,c'],
          ['1', '2'],
        ]),
      },
    }),
  };
  vi.spyOn(console, 'log').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  wrapper.destroy();
  fake.uninstall();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('formula page', () => {
  it('registers two images without a nonce, signs both with its id and copies their LaTeX', async () => {
    mountPage(LatexPage);
    await settle();
    await add('one.png', 'two.png');
    await batch().processAll();
    await settle();
    const sent = requests();
    expect(sent.map(([path]) => path)).toEqual([
      'sign/batch/new',
      'sign/latex',
      'sign/latex',
      LATEX_URL,
      LATEX_URL,
    ]);
    const registration = sent[0][1];
    expect(Object.keys(registration).filter((k) => k.startsWith('batch'))).toEqual([
      'batchId',
      'batchCount',
    ]);
    // Every member of a signed body is sent as text.
    expect(registration.batchCount).toBe('2');
    expect(sent[1][1].batchId).toBe(registration.batchId);
    expect(sent[2][1].batchId).toBe(registration.batchId);
    expect(sent[1][1].digestBase64).toMatch(/^SHA-256=/);

    batch().viewResultAll();
    await settle();
    expect(wrapper.findAll('.formula-preview .katex')).toHaveLength(2);
    await wrapper.find('[data-result="copy"]').trigger('click');
    await settle();
    expect(copied).toEqual(['$ \\frac{a}{b}<p $\n$ \\frac{a}{b}<p $\n']);
    expect(toast.success).toHaveBeenCalledWith(en.latex.copy_success);
  });

  it('asks for one image without registering, and says on its tile what went wrong', async () => {
    vendor.latex = () => ({ code: 0, data: { region: [] } });
    mountPage(LatexPage);
    await settle();
    await add('blank.png');
    await batch().processAll();
    await settle();
    expect(requests().map(([path]) => path)).toEqual(['sign/latex', LATEX_URL]);
    expect(requests()[0][1].batchId).toBeUndefined();
    expect(toast.error).toHaveBeenCalledWith(LATEX_EMPTY_TEXT, { duration: 3000 });
    expect(wrapper.find('.batch-tile.is-failed .batch-tile__error').text()).toBe(LATEX_EMPTY_TEXT);
  });
});

describe('table page', () => {
  it('recognises, shows, copies and exports the workbook as the engine sent it, and its CSV', async () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date(2022, 11, 5, 10, 0, 0));
    const base64 = workbook([
      ['a', 'b,c'],
      ['1', '2'],
    ]);
    vendor.table = () => ({ Response: { Data: base64 } });
    mountPage(ExcelPage);
    fake.handle('save_file_b64', () => null);
    await settle();
    await add('table.png');
    await batch().processAll();
    await settle();
    expect(requests().map(([path]) => path)).toEqual(['sign/table', TABLE_URL]);
    expect(Object.keys(requests()[0][1])).toEqual(expect.arrayContaining(['ymd', 'strToSign']));

    batch().viewResultAll();
    await settle();
    expect(wrapper.findAll('.table-preview td').wrappers.map((w) => w.text())).toEqual([
      'a',
      'b,c',
      '1',
      '2',
    ]);
    await wrapper.find('[data-result="copy"]').trigger('click');
    await settle();
    expect(copied).toEqual(['a,"b,c"\n1,2\n\n']);

    await wrapper.find('[data-result="xlsx"]').trigger('click');
    await settle();
    expect(dialog.save).toHaveBeenCalledWith({
      defaultPath: '20221205_table.xlsx',
      filters: [{ name: '*', extensions: ['xlsx'] }],
    });
    expect(fake.callsOf('save_file_b64')).toEqual([{ file: '/home/u/out', b64: base64 }]);
    expect(toast.success).toHaveBeenCalledWith(en.app.save_success);

    await wrapper.find('[data-result="txt"]').trigger('click');
    await settle();
    expect(dialog.save).toHaveBeenLastCalledWith({
      defaultPath: '20221205_table.txt',
      filters: [{ name: '*', extensions: ['txt'] }],
    });
    expect(atob(fake.callsOf('save_file_b64')[1].b64)).toBe('a,"b,c"\n1,2\n\n');
  });

  it('shows the failure of an empty workbook, also when started from the submit button', async () => {
    vendor.table = () => ({ Response: { RequestId: 'x' } });
    mountPage(ExcelPage);
    await settle();
    await add('table.png');
    await batch().processAll();
    await settle();
    expect(toast.error).toHaveBeenCalledWith(TABLE_EMPTY_TEXT, { duration: 3000 });
    expect(Object.values(store.state.excel.excels)[0]).toMatchObject({
      status: 'solved',
      isSuccess: false,
      error: TABLE_EMPTY_TEXT,
    });
  });

  it('takes a new image in place of the shown one, its result dropped', async () => {
    mountPage(ExcelPage);
    await settle();
    await add('first.png');
    await batch().processAll();
    await settle();
    await batch().addRecord({ name: 'second.png', size: 4, dataUrl: img('second') });
    expect(Object.values(store.state.excel.excels).map((r) => [r.name, r.status])).toEqual([
      ['second.png', 'pending'],
    ]);
  });
});

describe('what the pages take', () => {
  const file = (name, type) => new File(['x'], name, { type });
  it.each([
    ['the formula page, a PDF', LatexPage, [file('a.pdf', 'application/pdf')]],
    ['the table page, a PDF', ExcelPage, [file('a.pdf', 'application/pdf')]],
    [
      'the table page, two images at once',
      ExcelPage,
      [file('a.png', 'image/png'), file('b.png', 'image/png')],
    ],
  ])('adds nothing when %s is dropped', async (_, Page, files) => {
    mountPage(Page);
    await settle();
    await batch().onDrop({ dataTransfer: { files } });
    await settle();
    expect(batch().records).toEqual([]);
  });

  it.each([
    [LatexPage, true],
    [ExcelPage, false],
  ])(
    'offers images only in the open dialog, several at once where a list is kept',
    async (Page, multiple) => {
      mountPage(Page);
      fake.handle('plugin:dialog|open', () => null);
      await settle();
      await batch().chooseFiles();
      expect(fake.callsOf('plugin:dialog|open')[0]).toMatchObject({
        options: {
          multiple,
          filters: [{ name: '*', extensions: ['jpg', 'jpeg', 'png', 'gif', 'bmp', 'svg'] }],
        },
      });
    },
  );
});

describe.each([
  ['formula page', LatexPage, 'latex'],
  ['table page', ExcelPage, 'excel'],
])('%s offline', (_, Page, module) => {
  it('says the engine needs the service and sends nothing', async () => {
    mountPage(Page, { should_offline: true });
    // Asked at once, before the page has read the setting.
    store.commit(`${module}/${module === 'latex' ? 'addImage' : 'addExcel'}`, {
      hash: 'h1',
      name: 'one.png',
      dataUrl: img(1),
      status: 'pending',
      isSuccess: false,
    });
    const single = batch().processSingle('h1');
    await add('two.png');
    await batch().processAll();
    await single;
    await settle();
    expect(requests()).toEqual([]);
    expect(wrapper.find('[data-offline-notice]').exists()).toBe(false);
    store.commit(module === 'latex' ? 'latex/removeAllImages' : 'excel/removeAllExcels');
    await settle();
    expect(wrapper.find('[data-offline-notice]').text()).toBe(en.settings.label_offline_sub);
    expect(toast.error).toHaveBeenCalledWith(en.settings.label_offline_sub, { duration: 3000 });
  });
});
