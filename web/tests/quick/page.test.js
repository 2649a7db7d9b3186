import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createLocalVue, mount } from '@vue/test-utils';
import { installFakeShell, flushPromises } from '@shell/fake/index.js';
import { createUiStore } from '@/store/index.js';
import { createI18n } from '@/i18n/index.js';
import { settingsStore } from '@/store/settings.js';
import { copyText } from '@/plugins/copyText.js';
import { CustomErr } from '@/api/errors.js';

// The recognisers and the compressor stand in for the engines, each answering when the test
// says so; everything else (settings, events, clipboard, tray, dialogs) goes through the
// fake shell.
const engines = vi.hoisted(() => ({
  recognizeText: vi.fn(),
  recognizeTextOffline: vi.fn(),
  recognizeTable: vi.fn(),
  recognizeLatex: vi.fn(),
  decodeQrcode: vi.fn(),
  decodeBarcode: vi.fn(),
  compressImage: vi.fn(),
  getFileFromUrl: vi.fn(),
  loadImageClassifier: vi.fn(),
  classifyImage: vi.fn(),
}));
vi.mock('@/recognition/recognizeImage.js', () => ({
  recognizeText: engines.recognizeText,
  recognizeTextOffline: engines.recognizeTextOffline,
  recognizeTable: engines.recognizeTable,
  recognizeLatex: engines.recognizeLatex,
  decodeQrcode: engines.decodeQrcode,
  decodeBarcode: engines.decodeBarcode,
}));
vi.mock('@/recognition/fileUtils.js', async (original) => ({
  ...(await original()),
  compressImage: engines.compressImage,
  getFileFromUrl: engines.getFileFromUrl,
  loadImage: (dataUrl) => Promise.resolve({ dataUrl, img: {} }),
}));
vi.mock('@/recognition/classifier/index.js', async (original) => ({
  ...(await original()),
  loadImageClassifier: engines.loadImageClassifier,
  classifyImage: engines.classifyImage,
}));

const { default: QuickPage } = await import('@/pages/quick/index.vue');

const png = (tag) => `data:image/png;base64,${btoa(tag)}`;
const lines = (...words) => words.map((w) => ({ words: w, break: true }));

function deferred() {
  let resolve;
  let reject;
  const promise = new Promise((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

// Lets promise chains and the macrotasks of file reads run.
async function settle() {
  for (let i = 0; i < 3; i += 1) {
    await flushPromises(20);
    await new Promise((resolve) => setImmediate(resolve));
  }
}

let fake;
let wrapper;
let dialog;

async function mountPage(settings = {}) {
  fake = installFakeShell({ label: 'quick', settings: { locale: 'en', ...settings } });
  const localVue = createLocalVue();
  localVue.prototype.$settings = settingsStore;
  dialog = { message: vi.fn(), open: vi.fn(), save: vi.fn() };
  localVue.prototype.$dialog = dialog;
  localVue.prototype.$copyText = copyText;
  localVue.prototype.$toast = { success: vi.fn() };
  wrapper = mount(QuickPage, {
    localVue,
    store: createUiStore(),
    i18n: createI18n(),
    attachTo: document.body,
    stubs: {
      VueEditor: true,
    },
  });
  // The classifier is fetched once the settings read at start turn classification on.
  await settle();
  await wrapper.vm.modelLoading;
  await settle();
  return wrapper.vm;
}

const clipboard = () => fake.callsOf('plugin:clipboard|write_text').map((a) => a.text);
const tray = () => fake.callsOf('set_tray_icon').map((a) => a.isProcessing);
const screenshot = (tag) => fake.emit('vostrel://screenshot', { data_url: png(tag) });

beforeEach(() => {
  vi.spyOn(console, 'log').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
  for (const fn of Object.values(engines)) fn.mockReset();
  engines.compressImage.mockImplementation((url) => Promise.resolve(`${url}#small`));
  engines.loadImageClassifier.mockRejectedValue(new Error('no model in this build'));
});
afterEach(() => {
  wrapper.destroy();
  fake.uninstall();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('the quick window at start', () => {
  it('reads its settings, follows their changes and pins the window for a stored pin', async () => {
    const vm = await mountPage({ should_window_pin: true, should_copy_result: false });
    expect(vm.shouldWindowPin).toBe(true);
    expect(vm.shouldCopyResult).toBe(false);
    expect(fake.callsOf('plugin:window|set_always_on_top')).toEqual([
      { label: 'quick', value: true },
    ]);
    expect(wrapper.vm.$store.state.app.isSidebarShow).toBe(false);
    await settingsStore.set('should_compose_text', false);
    await flushPromises();
    expect(vm.shouldComposeText).toBe(false);
  });

  it('writes the three settings of its own buttons', async () => {
    const vm = await mountPage();
    vm.toggleWindowPin();
    vm.toggleImgDisplay();
    vm.toggleComposeText();
    await flushPromises(20);
    expect(fake.settings).toMatchObject({
      should_window_pin: true,
      should_img_display: false,
      should_compose_text: false,
    });
  });
});

describe('runs that overlap', () => {
  it('only the newest image shows its result and is copied; the spinner and the tray stop with the last run', async () => {
    const vm = await mountPage();
    const first = deferred();
    const second = deferred();
    engines.recognizeText.mockReturnValueOnce(first.promise).mockReturnValueOnce(second.promise);
    screenshot('one');
    await flushPromises();
    screenshot('two');
    await flushPromises();
    expect(vm.imgDataUrl).toBe(`${png('two')}#small`);

    second.resolve(lines('second'));
    await flushPromises();
    expect(vm.textResultPreview).toBe('<p>second</p><p></p>');
    expect(clipboard()).toEqual(['second']);
    expect(vm.isOcrProcessing).toBe(true);
    expect(tray()).toEqual([true, true]);

    first.resolve(lines('first'));
    await flushPromises();
    expect(vm.textResultPreview).toBe('<p>second</p><p></p>');
    expect(clipboard()).toEqual(['second']);
    expect(vm.isOcrProcessing).toBe(false);
    expect(tray()).toEqual([true, true, false]);
  });

  it('an older run that fails after a newer one is shown says nothing', async () => {
    const vm = await mountPage();
    const first = deferred();
    engines.recognizeText.mockReturnValueOnce(first.promise).mockResolvedValueOnce(lines('second'));
    screenshot('one');
    await flushPromises();
    screenshot('two');
    await flushPromises();
    first.reject(CustomErr('late failure'));
    await flushPromises();
    expect(dialog.message).not.toHaveBeenCalled();
    expect(vm.textResult).toEqual(lines('second'));
  });

  it('removing the image while it is recognised keeps the page empty and the clipboard as it was', async () => {
    const vm = await mountPage();
    const run = deferred();
    engines.recognizeText.mockReturnValueOnce(run.promise);
    screenshot('one');
    await flushPromises();
    vm.removeFiles();
    run.resolve(lines('late'));
    await flushPromises();
    expect(vm.imgDataUrl).toBe('');
    expect(vm.textResult).toBeNull();
    expect(clipboard()).toEqual([]);
    expect(vm.isOcrProcessing).toBe(false);
  });

  it('switches the tray animation off when it was switched on, whatever the setting says by then', async () => {
    const vm = await mountPage();
    const run = deferred();
    engines.recognizeText.mockReturnValueOnce(run.promise);
    screenshot('one');
    await flushPromises();
    await settingsStore.set('should_tray_loading', false);
    await flushPromises();
    expect(vm.shouldTrayLoading).toBe(false);
    run.resolve(lines('x'));
    await flushPromises();
    expect(tray()).toEqual([true, false]);

    engines.recognizeText.mockResolvedValueOnce(lines('y'));
    screenshot('two');
    await flushPromises();
    expect(tray()).toEqual([true, false]);
  });
});

describe('the kind of the next image', () => {
  it('is the one picked in the selector, kept from one image to the next', async () => {
    const vm = await mountPage();
    vm.imgClassChange('table');
    expect(engines.compressImage).not.toHaveBeenCalled();
    engines.recognizeTable.mockResolvedValue({ base64: '' });
    screenshot('one');
    await flushPromises();
    screenshot('two');
    await flushPromises();
    expect(engines.recognizeTable).toHaveBeenCalledTimes(2);
    expect(engines.recognizeText).not.toHaveBeenCalled();
  });

  it('offline, a formula is read as text by the local recogniser, and the selector offers three kinds', async () => {
    const vm = await mountPage({ should_offline: true, ocr_text_lang: 'de-DE' });
    expect(Object.keys(vm.imgClasses)).toEqual(['text', 'qrcode', 'barcode']);
    vm.imgClass = 'latex';
    engines.recognizeTextOffline.mockResolvedValue(lines('offline'));
    screenshot('one');
    await flushPromises();
    expect(engines.recognizeTextOffline).toHaveBeenCalledWith(`${png('one')}#small`, 'de-DE');
    expect(engines.recognizeLatex).not.toHaveBeenCalled();
    expect(vm.imgClass).toBe('text');
    await settingsStore.set('should_offline', false);
    await flushPromises();
    expect(Object.keys(vm.imgClasses)).toEqual(['text', 'table', 'latex', 'qrcode', 'barcode']);
  });

  it('changing it recognises the shown image again without compressing or classifying it', async () => {
    engines.loadImageClassifier.mockResolvedValue({ model: true });
    engines.classifyImage.mockResolvedValue({ labels: ['idcardfg', 'text'], scores: [0.9, 0.1] });
    const vm = await mountPage({ should_parse_img_class: true });
    engines.recognizeText.mockResolvedValue(lines('card'));
    screenshot('one');
    await settle();
    expect(vm.imgClass).toBe('text');
    engines.decodeQrcode.mockResolvedValue({ data: 'qr text' });
    vm.imgClassChange('qrcode');
    await settle();
    expect(engines.compressImage).toHaveBeenCalledTimes(1);
    expect(engines.classifyImage).toHaveBeenCalledTimes(1);
    expect(engines.decodeQrcode).toHaveBeenCalledWith(
      `${png('one')}#small`,
      'QR code parsing error',
    );
    expect(vm.getCopyText()).toBe('qr text');
    expect(wrapper.find('.code-view').text()).toBe('qr text');
  });

  it('needs the classifier only with classification on: fetched once, when it turns on', async () => {
    engines.loadImageClassifier.mockResolvedValue({ model: true });
    const vm = await mountPage();
    engines.recognizeText.mockResolvedValue(lines('plain'));
    screenshot('one');
    await settle();
    expect(vm.getCopyText().trim()).toBe('plain');
    expect(engines.loadImageClassifier).not.toHaveBeenCalled();
    await settingsStore.set('should_parse_img_class', true);
    await settle();
    await vm.modelLoading;
    await settingsStore.set('should_parse_img_class', false);
    await settingsStore.set('should_parse_img_class', true);
    await settle();
    expect(engines.loadImageClassifier).toHaveBeenCalledTimes(1);
  });

  it('with classification on and no model, the run shows why', async () => {
    const vm = await mountPage({ should_parse_img_class: true });
    screenshot('one');
    await settle();
    expect(dialog.message).toHaveBeenCalledWith('no model in this build');
    expect(engines.recognizeText).not.toHaveBeenCalled();
    expect(vm.isOcrProcessing).toBe(false);
  });
});

describe('bad input', () => {
  it('an image that cannot be compressed keeps the previous image and result', async () => {
    const vm = await mountPage();
    engines.recognizeText.mockResolvedValue(lines('kept'));
    screenshot('one');
    await flushPromises();
    engines.compressImage.mockRejectedValueOnce(new Error('Failed to load the image.'));
    screenshot('broken');
    await flushPromises();
    expect(dialog.message).toHaveBeenCalledWith('Failed to load the image.');
    expect(vm.imgDataUrl).toBe(`${png('one')}#small`);
    expect(vm.textResult).toEqual(lines('kept'));
    expect(vm.isOcrProcessing).toBe(false);
  });

  it('a failed recognition leaves the new image with empty results and says why', async () => {
    const vm = await mountPage();
    engines.decodeBarcode.mockRejectedValue(CustomErr('Bar code parsing error'));
    vm.imgClassChange('barcode');
    screenshot('one');
    await flushPromises();
    expect(dialog.message).toHaveBeenCalledWith('Bar code parsing error');
    expect(vm.imgDataUrl).toBe(`${png('one')}#small`);
    expect(vm.barcodeResult).toBe(null);
    expect(vm.imgClass).toBe('barcode');
  });
});

describe('copy', () => {
  it('copies untrimmed on the button, at most once per 2000 ms', async () => {
    vi.useFakeTimers({ toFake: ['setTimeout'] });
    const vm = await mountPage({ should_copy_result: false });
    engines.recognizeText.mockResolvedValue([{ words: ' padded ', break: true }]);
    screenshot('one');
    await flushPromises();
    expect(clipboard()).toEqual([]);
    await vm.doCopy();
    await vm.doCopy();
    expect(clipboard()).toEqual([' padded \n\n']);
    expect(vm.isCopySuccess).toBe(true);
    vi.advanceTimersByTime(2000);
    expect(vm.isCopySuccess).toBe(false);
    await vm.doCopy();
    expect(clipboard()).toHaveLength(2);
  });
});

describe('inputs', () => {
  const pasteEvent = (items) => {
    const event = new Event('paste', { bubbles: true });
    event.clipboardData = { items };
    return event;
  };
  const textItem = (type, text) => ({ kind: 'string', type, getAsString: (cb) => cb(text) });

  it.each([
    [
      'an address',
      textItem('text/plain', 'https://e.com/pics/a.png?x=1'),
      'https://e.com/pics/a.png?x=1',
    ],
    [
      'an HTML image',
      textItem('text/html', '<img src="https://e.com/b.png?p=1&amp;q=2">'),
      'https://e.com/b.png?p=1&q=2',
    ],
  ])('pasting %s fetches it and names the image after its last segment', async (_, item, url) => {
    const vm = await mountPage();
    const name = url.split('/').pop().split('?')[0];
    engines.getFileFromUrl.mockResolvedValue(new File(['png'], name, { type: 'image/png' }));
    engines.recognizeText.mockResolvedValue(lines('x'));
    document.dispatchEvent(pasteEvent([item]));
    await settle();
    expect(engines.getFileFromUrl).toHaveBeenCalledWith(url);
    expect(vm.imgDataName).toBe(name);
  });

  it('pasting an image data URL takes it; other text does nothing', async () => {
    const vm = await mountPage();
    engines.recognizeText.mockResolvedValue(lines('x'));
    document.dispatchEvent(pasteEvent([textItem('text/plain', 'just words')]));
    await flushPromises();
    expect(engines.compressImage).not.toHaveBeenCalled();
    document.dispatchEvent(pasteEvent([textItem('text/plain', png('p'))]));
    await flushPromises();
    expect(engines.compressImage).toHaveBeenCalledWith(png('p'));
    expect(vm.imgDataName).toMatch(/^paste_plain_.*\.png$/);
  });

  it('a drop takes the first file of an image type and ignores the others', async () => {
    const vm = await mountPage();
    engines.recognizeText.mockResolvedValue(lines('x'));
    const drop = new Event('drop', { bubbles: true, cancelable: true });
    drop.dataTransfer = {
      files: [
        new File(['notes'], 'notes.txt', { type: 'text/plain' }),
        new File(['gif'], 'anim.gif', { type: 'image/gif' }),
        new File(['png'], 'later.png', { type: 'image/png' }),
      ],
    };
    vm.isDragUploadActive = true;
    wrapper.find('.img-wrapper').element.dispatchEvent(drop);
    await settle();
    expect(vm.isDragUploadActive).toBe(false);
    expect(vm.imgDataName).toBe('anim.gif');
    expect(engines.compressImage).toHaveBeenCalledTimes(1);
  });

  it('a paste with no items reads the image natively', async () => {
    const vm = await mountPage();
    fake.handle('plugin:clipboard|read_image', () => png('clip'));
    engines.recognizeText.mockResolvedValue(lines('x'));
    document.dispatchEvent(pasteEvent([]));
    await flushPromises();
    expect(engines.compressImage).toHaveBeenCalledWith(png('clip'));
    expect(vm.imgDataName).toMatch(/^paste_image_.*\.png$/);
  });

  // The web view lists no items for a paste; its texts are there only through getData.
  it.each([
    ['an address', { 'text/plain': 'https://e.com/a.png' }, 'https://e.com/a.png'],
    [
      'an HTML image',
      { 'text/html': '<meta charset="utf-8"><IMG src="https://e.com/b.png?p=1&amp;q=2">' },
      'https://e.com/b.png?p=1&q=2',
    ],
  ])('pasting %s that the web view lists no items for still fetches it', async (_, data, url) => {
    const vm = await mountPage();
    const name = url.split('/').pop().split('?')[0];
    engines.getFileFromUrl.mockResolvedValue(new File(['png'], name, { type: 'image/png' }));
    engines.recognizeText.mockResolvedValue(lines('x'));
    const event = pasteEvent([]);
    event.clipboardData.getData = (type) => data[type] ?? '';
    document.dispatchEvent(event);
    await settle();
    expect(engines.getFileFromUrl).toHaveBeenCalledWith(url);
    expect(vm.imgDataName).toBe(name);
    expect(fake.callsOf('plugin:clipboard|read_image')).toEqual([]);
  });

  it('pasted text without items: an image data URL is taken, other text does nothing', async () => {
    const vm = await mountPage();
    engines.recognizeText.mockResolvedValue(lines('x'));
    const paste = (text) => {
      const event = pasteEvent([]);
      event.clipboardData.getData = (type) => (type === 'text/plain' ? text : '');
      document.dispatchEvent(event);
    };
    paste('just words');
    await settle();
    expect(engines.compressImage).not.toHaveBeenCalled();
    expect(fake.callsOf('plugin:clipboard|read_image')).toEqual([]);
    paste(png('p'));
    await settle();
    expect(engines.compressImage).toHaveBeenCalledWith(png('p'));
    expect(vm.imgDataName).toMatch(/^paste_plain_.*\.png$/);
  });

  it('Ctrl+O opens the dialog with the image types, Ctrl+Shift+O does not; an SVG is taken', async () => {
    const vm = await mountPage();
    dialog.open.mockResolvedValue('/home/u/logo.svg');
    const svg = 'data:image/svg+xml;base64,PHN2Zy8+';
    fake.handle('read_file_dataurl', () => svg);
    engines.recognizeText.mockResolvedValue(lines('x'));
    const key = (shiftKey) =>
      window.dispatchEvent(new KeyboardEvent('keydown', { key: 'o', ctrlKey: true, shiftKey }));
    key(true);
    expect(dialog.open).not.toHaveBeenCalled();
    key(false);
    await flushPromises(20);
    expect(dialog.open).toHaveBeenCalledWith({
      multiple: false,
      directory: false,
      filters: [{ name: '*', extensions: ['jpg', 'jpeg', 'png', 'gif', 'bmp', 'svg'] }],
    });
    expect(engines.compressImage).toHaveBeenCalledWith(svg);
    expect(vm.imgDataName).toBe('logo.svg');
    // A cancelled dialog says nothing.
    dialog.open.mockResolvedValue(null);
    key(false);
    await flushPromises(20);
    expect(dialog.message).not.toHaveBeenCalled();
  });
});

describe('exports', () => {
  it('an image named without "." exports under its whole name', async () => {
    const vm = await mountPage({ export_file_name_format: '{f}_out' });
    engines.recognizeText.mockResolvedValue(lines('a', 'b'));
    fake.emit('vostrel://choose_file', { file_path: '/home/u/scan', data_url: png('s') });
    await flushPromises();
    dialog.save.mockResolvedValue('/home/u/picked.txt');
    fake.handle('save_file_b64', () => null);
    await vm.exportTxt();
    expect(dialog.save).toHaveBeenCalledWith({
      defaultPath: 'scan_out.txt',
      filters: [{ name: '*', extensions: ['txt'] }],
    });
    const [saved] = fake.callsOf('save_file_b64');
    expect(saved.file).toBe('/home/u/picked.txt');
    expect(new TextDecoder().decode(Uint8Array.from(atob(saved.b64), (c) => c.charCodeAt(0)))).toBe(
      'a\nb\n\n',
    );
    expect(vm.$toast.success).toHaveBeenCalledWith('File saved');
  });

  it('an empty result or a cancelled dialog saves nothing and says nothing', async () => {
    const vm = await mountPage();
    await vm.exportTxt();
    expect(dialog.save).not.toHaveBeenCalled();
    engines.recognizeText.mockResolvedValue(lines('a'));
    screenshot('one');
    await flushPromises();
    dialog.save.mockResolvedValue(null);
    await vm.exportDocx();
    expect(fake.callsOf('save_file_b64')).toEqual([]);
    expect(dialog.message).not.toHaveBeenCalled();
  });
});
