// The image-kind classifier: a small network run in the page picks the recogniser for a new
// image. The model is our own MobileNetV2 (tools/classifier), served with the embedded content
// and run by TensorFlow.js on its WebAssembly backend, or on its plain JavaScript one where
// WebAssembly cannot start.
import * as tf from '@tensorflow/tfjs';
import { setWasmPaths } from '@tensorflow/tfjs-backend-wasm';
import wasmPlain from '@tensorflow/tfjs-backend-wasm/dist/tfjs-backend-wasm.wasm?url';
import wasmSimd from '@tensorflow/tfjs-backend-wasm/dist/tfjs-backend-wasm-simd.wasm?url';
import wasmThreaded from '@tensorflow/tfjs-backend-wasm/dist/tfjs-backend-wasm-threaded-simd.wasm?url';

// The seven outputs of the model, in order.
export const classifierLabels = [
  'barcode',
  'idcardbg',
  'idcardfg',
  'latex',
  'qrcode',
  'table',
  'text',
];

export const CLASSIFIER_MODEL_URL = '/models/image-classifier/model.json';
export const CLASSIFIER_SIDE = 224;

// The centred square box with the side of the longer edge, in coordinates normalised to the
// image: [y1, x1, y2, x2]. A wide image gets a box reaching above and below it, a tall one a box
// reaching left and right; the offset is rounded up, so an odd difference leaves the extra row
// or column after the image.
export function classifierCropBox(width, height) {
  if (width > height) {
    const offset = Math.ceil((height - width) / 2);
    return [offset / height, 0, (offset + width) / height, 1];
  }
  const offset = Math.ceil((width - height) / 2);
  return [0, offset / width, 1, (offset + height) / width];
}

// Scores in label order → { labels, scores }, best first; equal scores keep the label order.
export function rankScores(scores) {
  const order = classifierLabels.map((_, i) => i);
  order.sort((a, b) => scores[b] - scores[a] || a - b);
  return { labels: order.map((i) => classifierLabels[i]), scores: order.map((i) => scores[i]) };
}

let backendReady = null;

// WebAssembly first (tens of milliseconds per image); the JavaScript backend is about ten times
// slower but always there. The .wasm files are part of the embedded build.
function prepareBackend() {
  if (!backendReady) {
    backendReady = (async () => {
      try {
        setWasmPaths({
          'tfjs-backend-wasm.wasm': wasmPlain,
          'tfjs-backend-wasm-simd.wasm': wasmSimd,
          'tfjs-backend-wasm-threaded-simd.wasm': wasmThreaded,
        });
        if (await tf.setBackend('wasm')) {
          await tf.ready();
          return tf.getBackend();
        }
      } catch (e) {
        console.warn('image classifier: the WebAssembly backend did not start:', e);
      }
      if (!(await tf.setBackend('cpu'))) throw new Error('no TensorFlow.js backend could start');
      await tf.ready();
      return tf.getBackend();
    })();
    backendReady.catch(() => {
      backendReady = null;
    });
  }
  return backendReady;
}

// Loads the model (a URL or a TensorFlow.js IO handler) and runs it once, so that the first
// real image does not pay for the backend's warm-up.
export async function loadClassifierFrom(source) {
  try {
    await prepareBackend();
    const model = await tf.loadGraphModel(source);
    tf.tidy(() => {
      model.predict(tf.zeros([1, CLASSIFIER_SIDE, CLASSIFIER_SIDE, 3]));
    });
    return model;
  } catch (e) {
    throw new Error(`The image classifier could not be loaded: ${(e && e.message) || e}`);
  }
}

export function loadImageClassifier() {
  return loadClassifierFrom(CLASSIFIER_MODEL_URL);
}

function naturalSize(image) {
  const width = image.naturalWidth || image.videoWidth || image.width;
  const height = image.naturalHeight || image.videoHeight || image.height;
  return [width, height];
}

// The pixels at the image's natural size: an element is drawn on a canvas of that size (its
// `width` may be a layout size); pixel data and canvases are taken as they are.
function pixelSource(image) {
  if (image && image.data && image.width && image.height) {
    if (typeof ImageData !== 'undefined' && image instanceof ImageData) return image;
    const { data, width, height } = image;
    return { width, height, data: new Uint8Array(data.buffer, data.byteOffset, data.byteLength) };
  }
  const [width, height] = naturalSize(image || {});
  if (!width || !height) throw new Error('The image to classify has no pixels.');
  if (typeof HTMLImageElement === 'undefined' || !(image instanceof HTMLImageElement)) {
    return image;
  }
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const ctx = canvas.getContext('2d', { willReadFrequently: true });
  ctx.drawImage(image, 0, 0, width, height);
  return ctx.getImageData(0, 0, width, height);
}

// model, decoded image → { labels, scores }, best first.
export function classifyImage(model, image) {
  if (!model) throw new Error('The image classifier is not loaded.');
  const pixels = pixelSource(image);
  const output = tf.tidy(() => {
    const rgb = tf.browser.fromPixels(pixels, 3);
    const [height, width] = rgb.shape;
    const box = classifierCropBox(width, height);
    // The scaling v / 127.5 - 1 is applied after sampling: bilinear weights sum to one, so the
    // result is the same, and only 224 × 224 values are scaled instead of the whole image. The
    // extrapolation value 127.5 becomes 0 (mid grey) after the scaling.
    const input = tf.image
      .cropAndResize(
        rgb.toFloat().expandDims(0),
        [box],
        [0],
        [CLASSIFIER_SIDE, CLASSIFIER_SIDE],
        'bilinear',
        127.5,
      )
      .div(127.5)
      .sub(1);
    return model.predict(input);
  });
  const scores = Array.from(output.dataSync());
  output.dispose();
  return rankScores(scores);
}

// The best label decides; identity cards are read as text, and offline only text, QR codes and
// barcodes can be recognised.
export function decideImageClass(result, offline) {
  const best = result && result.labels && result.labels.length > 0 ? result.labels[0] : 'text';
  let kind = best === 'idcardfg' || best === 'idcardbg' ? 'text' : best;
  if (offline && (kind === 'table' || kind === 'latex')) kind = 'text';
  return kind;
}
