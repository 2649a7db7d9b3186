// Turning files, paths and addresses into data URLs, compressing images before they go to
// a recognition engine, naming files that have none, and testing data URLs.
import { invoke } from '@shell/core.js';
import { getBytes, isOwnAddress } from './vendorHttp.js';
import { formatDateTokens, randomBase36 } from './webUtils.js';

export { readExifOrientation } from './image/exifOrientation.js';
export { compressImage } from './image/compressImage.js';

// The image files the recognition pages take: MIME types of dropped and pasted files, and
// the extensions the open dialog offers.
export const IMAGE_FILE_TYPES = Object.freeze([
  'image/jpeg',
  'image/png',
  'image/gif',
  'image/bmp',
  'image/svg+xml',
]);
export const IMAGE_FILE_EXTS = Object.freeze(['jpg', 'jpeg', 'png', 'gif', 'bmp', 'svg']);

// A download by address stops here: larger replies are refused rather than held in memory.
export const MAX_DOWNLOAD_BYTES = 50 * 1024 * 1024;

export function readFileAsDataUrl(file) {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve({ name: file.name, size: file.size, dataUrl: reader.result });
    reader.onerror = () => reject(new Error('FileReader failed read dataUrl'));
    reader.onabort = reader.onerror;
    reader.readAsDataURL(file);
  });
}

export async function readPathAsDataUrl(path) {
  const dataUrl = await invoke('read_file_dataurl', { file: path });
  const name = String(path).split('/').pop();
  return { name, size: dataUrl.length, dataUrl };
}

function headerValue(headers, name) {
  if (!headers) return '';
  const wanted = name.toLowerCase();
  if (typeof headers.get === 'function') return headers.get(name) || '';
  const key = Object.keys(headers).find((k) => k.toLowerCase() === wanted);
  return key ? String(headers[key]) : '';
}

async function replyBytes(data) {
  if (data instanceof ArrayBuffer) return new Uint8Array(data);
  if (ArrayBuffer.isView(data))
    return new Uint8Array(data.buffer, data.byteOffset, data.byteLength);
  if (typeof Blob !== 'undefined' && data instanceof Blob)
    return new Uint8Array(await data.arrayBuffer());
  if (Array.isArray(data)) return Uint8Array.from(data);
  return null;
}

function isWebAddress(url) {
  try {
    const { protocol } = new URL(url);
    return protocol === 'http:' || protocol === 'https:';
  } catch {
    return false;
  }
}

// Downloads an image by address. The address comes from pasted or dropped content, so
// the request is a plain GET: never one to the remote service (which would sign it and
// carry the login token), http(s) only, an image reply only, and no more than 50 MB.
export async function getFileFromUrl(url, http = { getBytes, isOwnAddress }) {
  const failed = new Error('Failed to get url to dataurl');
  if (!isWebAddress(url) || http.isOwnAddress(url)) throw failed;
  const response = await http.getBytes(url, {
    maxContentLength: MAX_DOWNLOAD_BYTES,
    maxBodyLength: MAX_DOWNLOAD_BYTES,
  });
  if (!response || response.status !== 200) throw failed;
  const type = headerValue(response.headers, 'content-type').split(';')[0].trim().toLowerCase();
  if (!/^image\/.+$/.test(type)) throw failed;
  const declared = Number(headerValue(response.headers, 'content-length'));
  if (declared > MAX_DOWNLOAD_BYTES) throw failed;
  const bytes = await replyBytes(response.data);
  if (!bytes || bytes.length > MAX_DOWNLOAD_BYTES) throw failed;
  return new File([bytes], fileNameFromUrl(url, type), { type });
}

const NAMED_EXTENSIONS = ['jpg', 'jpeg', 'png', 'gif', 'bmp', 'svg'];

export function fileNameFromUrl(url, contentType) {
  if (!url) return '';
  const last = String(url).split('/').pop().split(/[#?]/)[0];
  const dot = last.lastIndexOf('.');
  const extension = dot < 0 ? last : last.slice(dot + 1);
  if (NAMED_EXTENSIONS.includes(extension) && last.length <= 100) return last;
  const host = String(url)
    .replace('http://', '')
    .replace('https://', '')
    .replace('ftp://', '')
    .replace(/[:@.]/g, '_')
    .split(/[/?#]/)[0];
  return makeFileName(host, contentType);
}

function extensionOf(typeOrDataUrl) {
  if (typeof typeOrDataUrl !== 'string' || typeOrDataUrl === '') return 'png';
  const mime = typeOrDataUrl.split(';')[0];
  const slash = mime.indexOf('/');
  if (slash < 0) return 'png';
  return mime.slice(slash + 1).split('/')[0] || 'png';
}

export function makeFileName(prefix, typeOrDataUrl) {
  const stamp = formatDateTokens(new Date(), '{y}{m}{d}_{h}{i}{s}');
  return `${prefix || 'img'}_${stamp}_${randomBase36(8)}.${extensionOf(typeOrDataUrl)}`;
}

export function isImageDataUrl(text) {
  return typeof text === 'string' && /^data:image\/[A-Za-z]*;base64,[^"]*$/.test(text);
}

export function isPdfDataUrl(text) {
  return typeof text === 'string' && /^data:application\/pdf;base64,[^"]*$/.test(text);
}

// An encrypted PDF names /Encrypt in its trailer dictionary, the last << >> of the file.
export function isPdfEncrypted(dataUrl) {
  let text;
  try {
    text = atob(String(dataUrl).slice(String(dataUrl).indexOf(',') + 1));
  } catch {
    return false;
  }
  const start = text.lastIndexOf('<<');
  const end = text.lastIndexOf('>>');
  if (start < 0 || end < start) return false;
  return text.slice(start, end).includes('/Encrypt');
}

export function loadImage(dataUrl) {
  return new Promise((resolve, reject) => {
    const img = new Image();
    img.onload = () => resolve({ dataUrl, img });
    img.onerror = () => reject(new Error('Failed to load the image.'));
    img.src = dataUrl;
  });
}

// The translation part of an element's computed transform.
export function getTranslate(element) {
  const transform = getComputedStyle(element).transform;
  const match = /^matrix(3d)?\(([^)]*)\)$/.exec(transform || '');
  if (!match) return [0, 0];
  const values = match[2].split(',').map((v) => Number(v.trim()));
  return match[1] ? [values[12], values[13]] : [values[4], values[5]];
}
