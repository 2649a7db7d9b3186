// compressImage: a data URL in, the JPEG data URL that goes to a recognition engine out.
import { Compressor } from './compressor.js';
import { base64ToBytes } from '../webUtils.js';

// The MIME type is what stands between the first ":" and the first ";"; the bytes are the
// Base64 after the first comma.
function dataUrlToFile(dataUrl) {
  const text = String(dataUrl);
  const type = text.slice(text.indexOf(':') + 1, text.indexOf(';'));
  return new File([base64ToBytes(text.slice(text.indexOf(',') + 1))], 'image', { type });
}

// A missing or zero argument takes its default.
export function compressImage(dataUrl, quality, width, height) {
  return new Promise((resolve, reject) => {
    let file;
    try {
      file = dataUrlToFile(dataUrl);
    } catch (e) {
      reject(e);
      return;
    }
    new Compressor(file, {
      quality: quality || 0.6,
      width: width || 1080,
      height: height || 1080,
      maxWidth: 9900,
      maxHeight: 9900,
      checkOrientation: true,
      mimeType: 'image/jpeg',
      success: resolve,
      error: reject,
    });
  });
}
