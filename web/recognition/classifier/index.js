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

// The RGBA pixels at the image's natural size. An element or bitmap is drawn on a canvas of
// that size (an element's `width` may be a layout size); pixel data is taken as it is.
function rgbaPixels(image) {
  if (image && image.data && image.width > 0 && image.height > 0) return image;
  const width = (image && (image.naturalWidth || image.videoWidth || image.width)) || 0;
  const height = (image && (image.naturalHeight || image.videoHeight || image.height)) || 0;
  if (!width || !height) throw new Error('The image to classify has no pixels.');
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const ctx = canvas.getContext('2d', { willReadFrequently: true });
  ctx.drawImage(image, 0, 0, width, height);
  return ctx.getImageData(0, 0, width, height);
}

// Sample positions along one side, as TensorFlow's crop-and-resize places them: output index
// k lies at a1 × (n - 1) + k × (a2 - a1) × (n - 1) / (side - 1); positions outside 0…n - 1 are
// marked, and inside ones get their two neighbours and the weight of the second.
function samplePositions(a1, a2, n) {
  const low = new Int32Array(CLASSIFIER_SIDE);
  const high = new Int32Array(CLASSIFIER_SIDE);
  const weight = new Float64Array(CLASSIFIER_SIDE);
  const inside = new Uint8Array(CLASSIFIER_SIDE);
  for (let k = 0; k < CLASSIFIER_SIDE; k++) {
    const at = a1 * (n - 1) + (k * (a2 - a1) * (n - 1)) / (CLASSIFIER_SIDE - 1);
    if (at < 0 || at > n - 1) continue;
    inside[k] = 1;
    low[k] = Math.floor(at);
    high[k] = Math.ceil(at);
    weight[k] = at - low[k];
  }
  return { low, high, weight, inside };
}

// The network's input for an image: the centred square box cropped and resized to 224 × 224
// with bilinear sampling, every value v scaled to v / 127.5 - 1 and 0 outside the image. This
// runs on the decoded bytes, so only the 224 × 224 samples are ever made into floats, never
// the whole image (up to 9900 pixels on a side).
export function classifierInput(pixels) {
  const { width, height, data } = pixels;
  const [y1, x1, y2, x2] = classifierCropBox(width, height);
  const rows = samplePositions(y1, y2, height);
  const cols = samplePositions(x1, x2, width);
  const out = new Float32Array(CLASSIFIER_SIDE * CLASSIFIER_SIDE * 3);
  for (let i = 0; i < CLASSIFIER_SIDE; i++) {
    if (!rows.inside[i]) continue;
    const top = rows.low[i] * width * 4;
    const bottom = rows.high[i] * width * 4;
    const wy = rows.weight[i];
    for (let j = 0; j < CLASSIFIER_SIDE; j++) {
      if (!cols.inside[j]) continue;
      const left = cols.low[j] * 4;
      const right = cols.high[j] * 4;
      const wx = cols.weight[j];
      const o = (i * CLASSIFIER_SIDE + j) * 3;
      for (let c = 0; c < 3; c++) {
        const tl = data[top + left + c];
        const upper = tl + (data[top + right + c] - tl) * wx;
        const bl = data[bottom + left + c];
        const lower = bl + (data[bottom + right + c] - bl) * wx;
        out[o + c] = (upper + (lower - upper) * wy) / 127.5 - 1;
      }
    }
  }
  return out;
}

// model, decoded image → { labels, scores }, best first.
export function classifyImage(model, image) {
  if (!model) throw new Error('The image classifier is not loaded.');
  const input = classifierInput(rgbaPixels(image));
  const output = tf.tidy(() =>
    model.predict(tf.tensor4d(input, [1, CLASSIFIER_SIDE, CLASSIFIER_SIDE, 3])),
  );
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
