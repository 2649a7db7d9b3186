import JSZip from 'jszip';
import { describe, expect, it } from 'vitest';
import { textLinesToDocx, xmlSafeText } from '../../recognition/docxExport.js';
import { textToBase64 } from '../../recognition/textExport.js';

const W = 'http://schemas.openxmlformats.org/wordprocessingml/2006/main';

async function unpack(base64) {
  expect(base64).toMatch(/^[A-Za-z0-9+/]+={0,2}$/);
  const zip = await JSZip.loadAsync(base64, { base64: true });
  const text = await zip.file('word/document.xml').async('string');
  const xml = new DOMParser().parseFromString(text, 'application/xml');
  expect(xml.getElementsByTagName('parsererror')).toHaveLength(0);
  return { zip, xml };
}

const attr = (el, name) => el && el.getAttributeNS(W, name);
const child = (el, name) => el.getElementsByTagNameNS(W, name)[0];

describe('textLinesToDocx', () => {
  it('writes one paragraph per line with the fixed layout', async () => {
    const { zip, xml } = await unpack(await textLinesToDocx(['a', '', '中文一行']));
    const body = child(xml, 'body');
    const paragraphs = [...body.childNodes].filter((n) => n.localName === 'p');
    expect(paragraphs.map((p) => p.textContent)).toEqual(['a', '', '中文一行']);
    for (const p of paragraphs) {
      const pPr = child(p, 'pPr');
      expect(attr(child(pPr, 'ind'), 'firstLine')).toBe('480');
      expect([
        attr(child(pPr, 'spacing'), 'line'),
        attr(child(pPr, 'spacing'), 'lineRule'),
      ]).toEqual(['312', 'auto']);
      expect(attr(child(pPr, 'spacing'), 'before')).toBeNull();
      expect(attr(child(pPr, 'jc'), 'val')).toBe('left');
    }
    const runs = paragraphs[2].getElementsByTagNameNS(W, 'r');
    expect(runs).toHaveLength(1);
    expect(attr(child(runs[0], 'sz'), 'val')).toBe('24');
    expect(child(runs[0], 'rFonts')).toBeUndefined();

    const sect = child(body, 'sectPr');
    const margin = child(sect, 'pgMar');
    expect(
      ['top', 'bottom', 'left', 'right', 'header', 'footer', 'gutter'].map((n) => attr(margin, n)),
    ).toEqual(['1440', '1440', '1800', '1800', '708', '708', '0']);
    const size = child(sect, 'pgSz');
    expect([attr(size, 'w'), attr(size, 'h')]).toEqual(['11906', '16838']);

    const files = Object.values(zip.files).filter((f) => !f.dir);
    // Method 8 in every file entry's header: DEFLATE.
    expect(files.length).toBeGreaterThan(3);
    expect(files.every((f) => f._data.compression.magic === '\x08\x00')).toBe(true);
  });

  it('drops the characters XML forbids so the file still opens', async () => {
    const { xml } = await unpack(
      await textLinesToDocx(['a\u0001b\u0008c\u000bd\u001fe\uffff\ud800f\tg', '𝐀 ok']),
    );
    const texts = [...xml.getElementsByTagNameNS(W, 't')].map((t) => t.textContent);
    expect(texts).toEqual(['abcdef\tg', '𝐀 ok']);
    expect(xmlSafeText('keep\r\n\t中')).toBe('keep\r\n\t中');
  });
});

describe('plain-text export', () => {
  it('writes the UTF-8 bytes unchanged: LF only, no byte-order mark', () => {
    const bytes = Uint8Array.from(atob(textToBase64('第一行\nsecond\n')), (c) => c.charCodeAt(0));
    expect([...bytes]).toEqual([
      ...new TextEncoder().encode('第一行'),
      0x0a,
      ...new TextEncoder().encode('second'),
      0x0a,
    ]);
    expect(bytes.length).toBe(9 + 1 + 6 + 1);
    expect(textToBase64('')).toBe('');
    expect(atob(textToBase64('a\r\nb'))).toBe('a\r\nb');
  });
});
