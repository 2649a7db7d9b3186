// The rules of a batch list that need no page: the limit, which dropped or chosen files a
// set keeps, the submit button's form, the drop area's leave test, record names, and the
// nonce of a batch registration. Pure, so the pages' behaviour is tested here.
import { randomBase36, randomInt } from '@/recognition/webUtils.js';

export const BATCH_LIMIT = 50;

// True when `adding` more records would take a list of `listed` past the limit. A limit of 0
// (or none) means the page has no limit.
export function isOverLimit(listed, adding, limit = BATCH_LIMIT) {
  return Boolean(limit) && listed + adding > limit;
}

export const isPdfName = (name) => /\.pdf$/i.test(String(name ?? ''));

// What a chosen or dropped set becomes. `entries` are {name, type?} in the order given
// (type absent for chosen paths, which are judged by name). A set that holds a PDF imports
// that PDF alone (the first one): it replaces the list, so the others would be lost with it
// anyway, and mixing both in one set used to leave the list depending on which read ended
// first. Otherwise the whole set counts against the limit, and entries of a type the page
// does not take are skipped.
export function planSet(entries, { listed, limit = BATCH_LIMIT, fileTypes, pdf = false }) {
  const all = [...entries];
  const isPdf = (e) => (e.type ? e.type === 'application/pdf' : isPdfName(e.name));
  const firstPdf = pdf ? all.find(isPdf) : undefined;
  if (firstPdf) {
    return { overLimit: false, take: [firstPdf], skipped: [], pdfOnly: all.length > 1 };
  }
  if (isOverLimit(listed, all.length, limit)) {
    return { overLimit: true, take: [], skipped: [], pdfOnly: false };
  }
  const accepted = (e) => !e.type || !fileTypes || fileTypes.includes(e.type);
  return {
    overLimit: false,
    take: all.filter(accepted),
    skipped: all.filter((e) => !accepted(e)),
    pdfOnly: false,
  };
}

// The submit button's one form: "processing" while any record is, "result" once every
// record of a non-empty list has succeeded, "submit" otherwise (the empty list included).
export function submitForm(records) {
  const list = records || [];
  if (list.some((r) => r.status === 'processing')) return 'processing';
  if (list.length > 0 && list.every((r) => r.isSuccess === true)) return 'result';
  return 'submit';
}

// The drop area's highlight ends only when the pointer really left its rectangle, so that
// crossing the area's own children keeps it.
export function isOutside(rect, x, y) {
  return y < rect.top || y >= rect.bottom || x < rect.left || x >= rect.right;
}

// A name without its last "." and what follows. A name without any "." stays whole: it
// used to become the empty text, so every such export was offered as a bare date.
export function baseNameOf(name) {
  const text = String(name ?? '');
  const dot = text.lastIndexOf('.');
  return dot < 0 ? text : text.slice(0, dot);
}

// The record name of a PDF page: the file's name parts without the extension, joined by "_",
// then the page number (a.b.pdf, page 3 → a_b_3.png; the data itself is JPEG).
export function pdfPageName(pdfName, page) {
  const parts = String(pdfName ?? '').split('.');
  if (parts.length > 1) parts.pop();
  return `${[...parts, page].join('_')}.png`;
}

// The nonce of a batch registration: one letter, a–n when the list came from a PDF and o–z
// otherwise, then 8 base-36 characters (always 8: one random fraction can have fewer digits).
export function batchNonce(fromPdf) {
  const letter = fromPdf ? randomInt(97, 110) : randomInt(111, 122);
  return String.fromCharCode(letter) + randomBase36(8);
}

// Where the whole (rotated) image fits the cropper's container: the zoom and the rectangle
// of the image inside the container, centred. Sides swap when the turn is a quarter.
export function fitRect(natural, container, rotation) {
  const quarter = Math.abs(Number(rotation) || 0) % 180 !== 0;
  const w = quarter ? natural.height : natural.width;
  const h = quarter ? natural.width : natural.height;
  const zoom = Math.min(container.height / h, container.width / w);
  return {
    zoom,
    left: (container.width - w * zoom) / 2,
    top: (container.height - h * zoom) / 2,
    width: w * zoom,
    height: h * zoom,
  };
}
