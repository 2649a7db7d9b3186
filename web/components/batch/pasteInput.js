// What a paste adds: only the clipboard's first item is looked at. An address (plain text
// or the first <img> of HTML) is downloaded, a file item of an accepted type is read. The
// web view lists no items for any paste: pasted text and HTML are there only through
// getData, and a pasted image not at all, so then the image is read natively, which the
// shell allows only during a real paste.
import { readImage } from '@shell/clipboard.js';
import { isHttpUrl, unescapeHtml } from '@/recognition/webUtils.js';
import { makeFileName } from '@/recognition/fileUtils.js';

const asString = (item) => new Promise((resolve) => item.getAsString(resolve));

// The src of the first img tag ("<img" to the nearest ">", any case), entities decoded;
// null when the HTML has none.
export function firstImgSrc(html) {
  const tag = /<img[^>]*>/i.exec(String(html ?? ''));
  if (!tag) return null;
  const src = /src=["']?([^"']*)/i.exec(tag[0]);
  return src ? unescapeHtml(src[1]) : null;
}

function fromText(text) {
  const address = String(text).trim();
  return isHttpUrl(address) ? { kind: 'url', url: address } : null;
}

function fromHtml(html) {
  const src = firstImgSrc(html);
  return src ? { kind: 'url', url: src } : null;
}

// Resolves with one of {kind: 'url', url}, {kind: 'file', file}, {kind: 'item', item}
// (a file item {name, size, dataUrl}) or null (nothing to add).
// `accepts(type)` says which clipboard file types the page takes.
export async function readPaste(event, { accepts, readNativeImage = readImage } = {}) {
  const data = event && event.clipboardData;
  const items = (data && data.items) || [];
  const item = items[0];
  if (!item) {
    const text = data && typeof data.getData === 'function' ? data.getData('text/plain') : '';
    if (text) return fromText(text);
    const html = data && typeof data.getData === 'function' ? data.getData('text/html') : '';
    if (html) return fromHtml(html);
    const dataUrl = await readNativeImage();
    if (!dataUrl) return null;
    return {
      kind: 'item',
      item: { name: makeFileName('image', dataUrl), size: dataUrl.length, dataUrl },
    };
  }
  const type = String(item.type || '');
  if (type.includes('text/plain')) return fromText(await asString(item));
  if (type.includes('text/html')) return fromHtml(await asString(item));
  if (accepts(type)) {
    const file = item.getAsFile();
    return file ? { kind: 'file', file } : null;
  }
  return null;
}
