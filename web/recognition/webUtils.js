// Text helpers shared by the recognition pages: date tokens, HTML escaping, the URL
// test, Base64 line chunking and export file names. Pure: nothing here touches the page
// at load, so the module also runs under Node.

const DEFAULT_DATE_TEMPLATE = '{y}-{m}-{d} {h}:{i}:{s}';
const WEEKDAYS = ['日', '一', '二', '三', '四', '五', '六'];

function toDate(time) {
  if (time instanceof Date) return time;
  let value = time;
  if (typeof value === 'string' && /^[0-9]+$/.test(value)) value = Number(value);
  // Ten decimal digits is a Unix time in seconds; anything else is milliseconds.
  if (typeof value === 'number' && (String(value).match(/[0-9]/g) || []).length === 10) {
    value *= 1000;
  }
  return new Date(value);
}

// Replaces {y} {m} {d} {h} {i} {s} {a} (a token may repeat its letter, "{yyyy}"; the last
// letter decides) with the local time's values. Other text, "{f}" among it, stays.
export function formatDateTokens(...args) {
  if (args.length === 0) return null;
  const [time, template] = args;
  const date = toDate(time);
  const values = {
    y: date.getFullYear(),
    m: date.getMonth() + 1,
    d: date.getDate(),
    h: date.getHours(),
    i: date.getMinutes(),
    s: date.getSeconds(),
    a: date.getDay(),
  };
  return (template || DEFAULT_DATE_TEMPLATE).replace(/\{[ymdhisa]+\}/g, (token) => {
    const key = token[token.length - 2];
    const value = values[key];
    if (key === 'a') return Number.isNaN(value) ? '' : WEEKDAYS[value];
    if (Number.isNaN(value)) return '0';
    return value < 10 ? `0${value}` : String(value);
  });
}

// Uniform integer in [min, max], both ends included.
export function randomInt(min, max) {
  return Math.floor(Math.random() * (max - min + 1)) + min;
}

// The last `count` base-36 digits of random fractions (lower-case letters and digits). A
// single fraction can have fewer digits than asked for, so more are drawn until enough.
export function randomBase36(count) {
  let digits = '';
  while (digits.length < count) digits += Math.random().toString(36).slice(2);
  return digits.slice(-count);
}

const ESCAPES = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#039;' };

export function escapeHtml(value) {
  return String(value).replace(/[&<>"']/g, (c) => ESCAPES[c]);
}

const ENTITIES = { amp: '&', lt: '<', le: '≤', gt: '>', ge: '≥', quot: '"', '#039': "'" };

// Only the entities escapeHtml writes (and le/ge) come back; any other entity is dropped.
export function unescapeHtml(text) {
  return String(text).replace(/&([^;]+);/g, (_, name) =>
    Object.prototype.hasOwnProperty.call(ENTITIES, name) ? ENTITIES[name] : '',
  );
}

export function isHttpUrl(text) {
  return typeof text === 'string' && /^https?:\/\/[^\s$.?#].[^\s]*$/i.test(text);
}

// The text of an HTML fragment. The fragment is parsed in a document of its own that
// renders nothing and runs nothing, so an <img onerror> or a <script> in pasted or
// edited HTML never executes.
export function htmlToText(html) {
  const doc = new DOMParser().parseFromString(String(html), 'text/html');
  const body = doc.body;
  if (!body) return '';
  return body.innerText || body.textContent || '';
}

function pad2(n) {
  return n < 10 ? `0${n}` : String(n);
}

export function formatYmd(date) {
  return `${date.getFullYear()}-${pad2(date.getMonth() + 1)}-${pad2(date.getDate())}`;
}

// Cuts a text without line breaks (Base64) into lines of `width` characters, each
// followed by the separator, as MIME bodies want them. False for a width below 1.
export function chunkLines(text, width, separator) {
  const w = Math.trunc(Number(width)) || 76;
  if (w < 1) return false;
  const sep = separator || '\r\n';
  const str = String(text ?? '');
  if (str === '') return '';
  const pieces = [];
  for (let at = 0; at < str.length; at += w) pieces.push(str.slice(at, at + w));
  pieces.push('');
  return pieces.join(sep);
}

// Default file name of an export: the format's date tokens at the current time, every
// "{f}" replaced by the base name, then the extension.
export function exportFileName(format, baseName, extension, now = new Date()) {
  const named = formatDateTokens(now, format)
    .split('{f}')
    .join(String(baseName ?? ''));
  return `${named}.${extension}`;
}

// Standard Base64 of bytes, built in slices so a large image does not exceed the
// argument limit of String.fromCharCode.
export function bytesToBase64(bytes) {
  let binary = '';
  const step = 0x8000;
  for (let at = 0; at < bytes.length; at += step) {
    binary += String.fromCharCode.apply(null, bytes.subarray(at, at + step));
  }
  return btoa(binary);
}

// Bytes of a standard Base64 text; throws on text that is not Base64.
export function base64ToBytes(text) {
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i += 1) bytes[i] = binary.charCodeAt(i);
  return bytes;
}
