import { describe, expect, it, vi } from 'vitest';
import { readPaste } from '@/components/batch/index.js';
import { isOutside } from '@/components/batch/batchRules.js';

// A clipboard item as the web view hands it to a paste event.
const item = (type, { text = '', file = null } = {}) => ({
  type,
  getAsString: (cb) => cb(text),
  getAsFile: () => file,
});
const paste = (...items) => ({ clipboardData: { items } });
const accepts = (type) => type.includes('image') || type === 'application/pdf';

describe('a paste adds', () => {
  const png = new File(['x'], 'shot.png', { type: 'image/png' });
  const pdf = new File(['%PDF'], 'doc.pdf', { type: 'application/pdf' });
  it.each([
    [
      'an address',
      paste(item('text/plain', { text: ' https://e.example/a.png ' })),
      { kind: 'url', url: 'https://e.example/a.png' },
    ],
    ['nothing for other text', paste(item('text/plain', { text: 'hello' })), null],
    [
      "the first img tag's src, entities decoded",
      paste(
        item('text/html', {
          text: '<p>x</p><IMG alt=1 SRC="https://e.example/i?a=1&amp;b=2"><img src="https://e.example/2">',
        }),
      ),
      { kind: 'url', url: 'https://e.example/i?a=1&b=2' },
    ],
    ['nothing for HTML without an image', paste(item('text/html', { text: '<b>bold</b>' })), null],
    ['an image file', paste(item('image/png', { file: png })), { kind: 'file', file: png }],
    [
      'a PDF where the page takes PDFs',
      paste(item('application/pdf', { file: pdf })),
      { kind: 'file', file: pdf },
    ],
    [
      'only the first item',
      paste(item('text/plain', { text: 'no' }), item('image/png', { file: png })),
      null,
    ],
  ])('%s', async (_, event, found) => {
    const readNativeImage = vi.fn();
    expect(await readPaste(event, { accepts, readNativeImage })).toEqual(found);
    expect(readNativeImage).not.toHaveBeenCalled();
  });

  // How the web view really hands a paste over: no items, the text only through getData.
  const itemless = (types) => ({ clipboardData: { items: [], getData: (t) => types[t] || '' } });
  it.each([
    [
      'an address',
      { 'text/plain': ' https://e.example/a.png ' },
      { kind: 'url', url: 'https://e.example/a.png' },
    ],
    ['nothing for other text', { 'text/plain': 'hello' }, null],
    [
      "an HTML image's src",
      { 'text/html': '<IMG SRC="https://e.example/i?a=1&amp;b=2">' },
      { kind: 'url', url: 'https://e.example/i?a=1&b=2' },
    ],
  ])('%s from a paste without items', async (_, types, found) => {
    const readNativeImage = vi.fn();
    expect(await readPaste(itemless(types), { accepts, readNativeImage })).toEqual(found);
    expect(readNativeImage).not.toHaveBeenCalled();
  });

  it('reads a pasted picture natively when the event carries no item', async () => {
    const dataUrl = 'data:image/png;base64,iVBOR';
    const found = await readPaste(paste(), { accepts, readNativeImage: async () => dataUrl });
    expect(found.item).toMatchObject({ dataUrl, size: dataUrl.length });
    expect(found.item.name).toMatch(/^image_\d{8}_\d{6}_[0-9a-z]{8}\.png$/);
    expect(await readPaste(paste(), { accepts, readNativeImage: async () => null })).toBe(null);
  });
});

describe('the drop area', () => {
  const rect = { top: 10, bottom: 110, left: 20, right: 220 };
  it.each([
    [20, 10, false],
    [219, 109, false],
    [220, 50, true],
    [100, 110, true],
    [19, 50, true],
    [100, 9, true],
  ])('at (%s, %s) the pointer left it: %s', (x, y, outside) => {
    expect(isOutside(rect, x, y)).toBe(outside);
  });
});
