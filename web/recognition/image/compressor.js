// Image compressor: reads an image file, applies its EXIF orientation, scales it to the
// output size and encodes it (JPEG by default), keeping the source when re-encoding a
// JPEG would only make it larger.
import { readExifOrientation, orientationTransform } from './exifOrientation.js';
import { outputSize } from './outputSize.js';
import { bytesToBase64 } from '../webUtils.js';

export const COMPRESSOR_DEFAULTS = Object.freeze({
  checkOrientation: true,
  maxWidth: 9900,
  maxHeight: 9900,
  width: 1080,
  height: 1080,
  quality: 0.6,
  mimeType: 'image/jpeg',
  success: null,
  error: null,
});

const IMAGE_TYPE = /^image\/.+$/;

function readAs(file, kind) {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(reader.result);
    reader.onerror = () => reject(new Error('Failed to read the image with FileReader.'));
    reader.onabort = reader.onerror;
    if (kind === 'bytes') reader.readAsArrayBuffer(file);
    else reader.readAsDataURL(file);
  });
}

export function bytesToDataUrl(bytes, type) {
  return `data:${type};base64,${bytesToBase64(bytes)}`;
}

function decode(src) {
  return new Promise((resolve, reject) => {
    const img = new Image();
    img.onload = () => resolve(img);
    img.onerror = () => reject(new Error('Failed to load the image.'));
    img.src = src;
  });
}

function platformSupports() {
  return (
    typeof FileReader !== 'undefined' &&
    typeof Image !== 'undefined' &&
    typeof document !== 'undefined' &&
    typeof btoa !== 'undefined'
  );
}

export class Compressor {
  constructor(file, options = {}) {
    this.file = file;
    this.options = { ...COMPRESSOR_DEFAULTS, ...options };
    this.result = null;
    this.done = this.run().then(
      (dataUrl) => {
        this.result = dataUrl;
        if (this.options.success) this.options.success(dataUrl);
        return dataUrl;
      },
      (err) => {
        if (this.options.error) {
          this.options.error(err);
          return null;
        }
        throw err;
      },
    );
  }

  async run() {
    const { file, options } = this;
    if (typeof Blob === 'undefined' || !(file instanceof Blob)) {
      throw new Error('The first argument must be a File or Blob object.');
    }
    if (!IMAGE_TYPE.test(file.type)) {
      throw new Error('The first argument must be an image File or Blob object.');
    }
    if (!platformSupports())
      throw new Error('The current browser does not support image compression.');

    const mimeType = IMAGE_TYPE.test(options.mimeType) ? options.mimeType : file.type;
    let source;
    let transform = orientationTransform(1);
    if (options.checkOrientation && file.type === 'image/jpeg') {
      const bytes = new Uint8Array(await readAs(file, 'bytes'));
      const orientation = readExifOrientation(bytes);
      source = bytesToDataUrl(bytes, file.type);
      if (orientation > 1) transform = orientationTransform(orientation);
    } else {
      source = await readAs(file, 'dataUrl');
    }

    const img = await decode(source);
    const size = outputSize({
      naturalWidth: img.naturalWidth,
      naturalHeight: img.naturalHeight,
      rotate: transform.rotate,
      maxWidth: options.maxWidth,
      maxHeight: options.maxHeight,
      width: options.width,
      height: options.height,
    });
    const encoded = draw(img, size, transform, mimeType, options.quality);
    const turned = transform.rotate !== 0 || transform.scaleX !== 1 || transform.scaleY !== 1;
    return choose(source, encoded, file.type, mimeType, turned);
  }
}

function draw(img, size, transform, mimeType, quality) {
  const { width: w, height: h, quarter } = size;
  const canvas = document.createElement('canvas');
  canvas.width = quarter ? h : w;
  canvas.height = quarter ? w : h;
  const ctx = canvas.getContext('2d');
  if (!ctx) return '';
  // JPEG has no alpha: transparent pixels would turn black, so they go onto white.
  ctx.fillStyle = mimeType === 'image/jpeg' ? '#fff' : 'transparent';
  ctx.fillRect(0, 0, canvas.width, canvas.height);
  ctx.save();
  ctx.translate(canvas.width / 2, canvas.height / 2);
  ctx.rotate((transform.rotate * Math.PI) / 180);
  ctx.scale(transform.scaleX, transform.scaleY);
  ctx.drawImage(img, -w / 2, -h / 2, w, h);
  ctx.restore();
  const encoded = canvas.toDataURL(mimeType, quality);
  // A canvas keeps its pixels until it is collected: a batch of fifty images compressed
  // together would hold hundreds of megabytes for a while. An empty canvas lets them go now.
  canvas.width = 0;
  canvas.height = 0;
  return encoded;
}

// The source wins when the encoder gave nothing, or when a JPEG stays a JPEG and the new
// encoding is longer. Other inputs are always answered re-encoded, and so is a turned or
// mirrored photo: its source bytes have the orientation reset and would show it wrongly.
export function choose(source, encoded, inputType, outputType, turned = false) {
  if (!encoded || encoded === 'data:,') return source;
  if (!turned && inputType === outputType && encoded.length > source.length) return source;
  return encoded;
}
