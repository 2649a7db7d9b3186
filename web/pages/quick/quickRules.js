// The quick window's rules that need no page: what a paste brings in, the export's base
// name, zoom and rotation steps, and which of several overlapping runs owns the view.
import { isImageDataUrl, makeFileName } from '@/recognition/fileUtils.js';
import { isHttpUrl, unescapeHtml } from '@/recognition/webUtils.js';

export const KINDS = Object.freeze(['text', 'table', 'latex', 'qrcode', 'barcode']);
export const OFFLINE_KINDS = Object.freeze(['text', 'qrcode', 'barcode']);

// What a pasted text stands for: an address to fetch ({url}), an image ({item}), or nothing.
export function pastedTextSource(text, prefix) {
  if (isHttpUrl(text)) return { url: text };
  if (isImageDataUrl(text)) return { item: { name: makeFileName(prefix, text), dataUrl: text } };
  return null;
}

// The address of the first <img> of pasted HTML: the value after "src=" and an optional
// quote, up to the next quote (or the tag's end), with its entities decoded.
export function htmlImageSource(html) {
  const tag = /<img[^>]*>?/i.exec(String(html ?? ''));
  if (!tag) return null;
  const src = /src=["']?([^"'>]*)/i.exec(tag[0]);
  return src ? unescapeHtml(src[1]) : null;
}

// A pasted file's new name keeps its own extension: the text after its last ".", the whole
// name when it has none, "png" when it has no name.
export function pastedImageName(ownName) {
  const name = String(ownName ?? '');
  const extension = name === '' ? 'png' : name.slice(name.lastIndexOf('.') + 1);
  return makeFileName('paste_image').replace(/png$/, extension);
}

// The export's base name: the image's name without its last extension. A name without "."
// is its own base name, so such an image still exports under its name.
export function exportBaseName(imageName) {
  const name = String(imageName ?? '');
  const dot = name.lastIndexOf('.');
  return dot < 0 ? name : name.slice(0, dot);
}

// Zooming out stops once the scale is at most 0.2; zooming in has no limit. The sum is
// rounded so that ten steps of 0.1 come back to the scale they started from.
export function zoomedScale(scale, step) {
  if (scale <= 0.2 && step < 0) return scale;
  return Math.round((scale + step) * 1e9) / 1e9;
}

// The remainder keeps the sign: -90, -180 and -270 occur.
export const rotatedDegrees = (degrees, by) => (degrees + by) % 360;

// Runs overlap: an image that arrives while another is recognised starts its own run at once.
// Each run has a number in order of arrival. The newest run that has shown its image owns the
// view; an older run may no longer show anything (its image, result, error or copy).
export class RunBoard {
  constructor() {
    this.last = 0;
    this.shown = 0;
    this.running = 0;
  }

  start() {
    this.running += 1;
    this.last += 1;
    return this.last;
  }

  isCurrent(run) {
    return run >= this.shown;
  }

  // Takes the view for the run; false when a newer run already has it.
  show(run) {
    if (!this.isCurrent(run)) return false;
    this.shown = run;
    return true;
  }

  // Takes the view from every run so far, so none of them shows anything any more (the image
  // was removed while they ran).
  withdraw() {
    this.last += 1;
    this.shown = this.last;
  }

  // True when no run is left.
  end() {
    this.running = Math.max(0, this.running - 1);
    return this.running === 0;
  }
}
