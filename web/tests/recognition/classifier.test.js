import { beforeAll, describe, expect, it } from 'vitest';
import * as tf from '@tensorflow/tfjs';
import {
  classifierCropBox,
  classifierLabels,
  classifyImage,
  decideImageClass,
  loadClassifierFrom,
  rankScores,
} from '@/recognition/classifier/index.js';

// Pixel data as the browser's decoders hand it over (RGBA bytes), one colour throughout.
function plainImage(width, height, [r, g, b]) {
  const data = new Uint8ClampedArray(width * height * 4);
  for (let i = 0; i < width * height; i++) data.set([r, g, b, 255], i * 4);
  return { width, height, data };
}

// A stand-in network that keeps the input it was given and answers fixed scores.
function recordingModel(scores = [0, 0, 0, 0, 0, 0, 1]) {
  const model = {
    input: null,
    predict(x) {
      model.input = x.arraySync()[0];
      return tf.tensor2d([scores]);
    },
  };
  return model;
}

beforeAll(async () => {
  await tf.setBackend('cpu');
});

describe('classifier pre-processing', () => {
  it.each([
    // width, height, [y1, x1, y2, x2]
    [2000, 100, [-9.5, 0, 10.5, 1]],
    [100, 300, [0, -1, 1, 2]],
    [101, 100, [0, 0, 1.01, 1]],
    [1, 1, [0, 0, 1, 1]],
    [640, 640, [0, 0, 1, 1]],
  ])('puts a %i × %i image in the centred square box', (w, h, box) => {
    const got = classifierCropBox(w, h);
    box.forEach((v, i) => expect(got[i]).toBeCloseTo(v, 12));
  });

  it('shows a wide image as a band across the middle, mid grey above and below', () => {
    const model = recordingModel();
    classifyImage(model, plainImage(2000, 100, [255, 0, 255]));
    // Sampled rows: -940.5 + i × 8.878…; the image's rows 0…99 are reached for i = 106…117.
    const inside = model.input.map((row) => row[112][0] === 1);
    expect(inside.indexOf(true)).toBe(106);
    expect(inside.lastIndexOf(true)).toBe(117);
    expect(model.input[112][0]).toEqual([1, -1, 1]);
    expect(model.input[0][0]).toEqual([0, 0, 0]);
    expect(model.input[223][223]).toEqual([0, 0, 0]);
  });

  it('shows a tall image as a band down the middle', () => {
    const model = recordingModel();
    classifyImage(model, plainImage(100, 300, [0, 255, 0]));
    // Columns -99 + j × 1.331…; the image's columns 0…99 are reached for j = 75…148.
    const inside = model.input[100].map((px) => px[1] === 1);
    expect(inside.indexOf(true)).toBe(75);
    expect(inside.lastIndexOf(true)).toBe(148);
    expect(model.input[100][0]).toEqual([0, 0, 0]);
  });

  it('mixes neighbouring pixels bilinearly and scales 0…255 to -1…1', () => {
    // Two columns, black then white. With one row, every output row samples that row (the
    // box's height is scaled by H - 1 = 0), and column j lies at j / 223 between the two.
    const data = new Uint8ClampedArray([0, 0, 0, 255, 255, 255, 255, 255]);
    const model = recordingModel();
    classifyImage(model, { width: 2, height: 1, data });
    for (const i of [0, 112, 223]) {
      expect(model.input[i][0][0]).toBeCloseTo(-1, 5);
      expect(model.input[i][223][0]).toBeCloseTo(1, 5);
      expect(model.input[i][112][0]).toBeCloseTo(-1 + (2 * 112) / 223, 4);
    }
  });

  it('classifies a one-pixel image like any other', () => {
    const model = recordingModel([0.1, 0.2, 0.1, 0.1, 0.1, 0.1, 0.3]);
    const result = classifyImage(model, plainImage(1, 1, [255, 255, 255]));
    expect(model.input.every((row) => row.every((px) => px[0] === 1))).toBe(true);
    expect(result.labels[0]).toBe('text');
  });

  it('releases every tensor it makes, over many images', () => {
    // A network that uses its input, so that the input is really made each time.
    const model = {
      predict: (x) =>
        tf.softmax(
          x.mean([1, 2]).pad([
            [0, 0],
            [0, 4],
          ]),
        ),
    };
    const image = plainImage(300, 120, [10, 20, 30]);
    classifyImage(model, image);
    const before = tf.memory().numTensors;
    for (let i = 0; i < 100; i++) classifyImage(model, image);
    expect(tf.memory().numTensors).toBe(before);
  }, 60000);

  it('fails to load with a text naming the cause', async () => {
    const missing = { load: async () => Promise.reject(new Error('404 Not Found')) };
    await expect(loadClassifierFrom(missing)).rejects.toThrow(
      'The image classifier could not be loaded: 404 Not Found',
    );
  });

  it('fails with a clear text when no model was loaded', () => {
    expect(() => classifyImage(null, plainImage(4, 4, [0, 0, 0]))).toThrow(/not loaded/);
  });
});

describe('classifier results and the decision rule', () => {
  it('orders labels by score, equal scores in label order', () => {
    const result = rankScores([0.1, 0.05, 0.05, 0.1, 0.1, 0.3, 0.3]);
    expect(result.labels).toEqual([
      'table',
      'text',
      'barcode',
      'latex',
      'qrcode',
      'idcardbg',
      'idcardfg',
    ]);
    expect(result.scores).toEqual([0.3, 0.3, 0.1, 0.1, 0.1, 0.05, 0.05]);
    expect(decideImageClass(result, false)).toBe('table');
  });

  it.each([
    ['barcode', false, 'barcode'],
    ['qrcode', false, 'qrcode'],
    ['latex', false, 'latex'],
    ['table', false, 'table'],
    ['idcardfg', false, 'text'],
    ['idcardbg', false, 'text'],
    ['latex', true, 'text'],
    ['table', true, 'text'],
    ['barcode', true, 'barcode'],
    ['qrcode', true, 'qrcode'],
    ['idcardfg', true, 'text'],
  ])('best label %s (offline %s) is recognised as %s', (best, offline, kind) => {
    const scores = classifierLabels.map((l) => (l === best ? 0.9 : 0.01));
    expect(decideImageClass(rankScores(scores), offline)).toBe(kind);
  });

  it('reads an empty result as text', () => {
    expect(decideImageClass({ labels: [], scores: [] }, false)).toBe('text');
    expect(decideImageClass(null, true)).toBe('text');
  });
});
