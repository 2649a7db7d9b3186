// @vitest-environment node
// The embedded model itself: its files are what the page's loader expects, and run by TF.js
// through the page's own pre-processing it gives the training framework's scores (within what
// 16-bit weights change) and the right class for one image of each kind.
import { beforeAll, describe, expect, it } from 'vitest';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';
import {
  classifierLabels,
  classifyImage,
  loadClassifierFrom,
} from '@/recognition/classifier/index.js';

const here = path.dirname(fileURLToPath(import.meta.url));
const modelDir = path.join(here, '../../public/models/image-classifier');
const fixtureDir = path.join(here, 'fixtures/classifier');
const modelJson = JSON.parse(fs.readFileSync(path.join(modelDir, 'model.json'), 'utf8'));
const expected = JSON.parse(fs.readFileSync(path.join(fixtureDir, 'expected.json'), 'utf8'));

// The loader's view of the files: model.json and its shards joined, as fetched by the page.
function fileHandler() {
  return {
    async load() {
      const group = modelJson.weightsManifest[0];
      const data = Buffer.concat(group.paths.map((p) => fs.readFileSync(path.join(modelDir, p))));
      return {
        format: modelJson.format,
        modelTopology: modelJson.modelTopology,
        signature: modelJson.signature,
        weightSpecs: group.weights,
        weightData: data.buffer.slice(data.byteOffset, data.byteOffset + data.byteLength),
      };
    },
  };
}

// Binary PPM (P6, 8 bits) → RGBA pixel data.
function readPpm(file) {
  const bytes = zlib.gunzipSync(fs.readFileSync(path.join(fixtureDir, file)));
  const fields = [];
  let i = 0;
  while (fields.length < 4) {
    while (/\s/.test(String.fromCharCode(bytes[i]))) i++;
    let s = '';
    while (!/\s/.test(String.fromCharCode(bytes[i]))) s += String.fromCharCode(bytes[i++]);
    fields.push(s);
  }
  i++;
  const [magic, width, height] = [fields[0], Number(fields[1]), Number(fields[2])];
  expect(magic).toBe('P6');
  const data = new Uint8Array(width * height * 4);
  for (let p = 0; p < width * height; p++) {
    data.set(bytes.subarray(i + p * 3, i + p * 3 + 3), p * 4);
    data[p * 4 + 3] = 255;
  }
  return { width, height, data };
}

describe('the embedded image classifier', () => {
  let model;
  beforeAll(async () => {
    model = await loadClassifierFrom(fileHandler());
  }, 120000);

  it('has the signature and the shards the page loads', () => {
    expect(modelJson.format).toBe('graph-model');
    expect(modelJson.signature.inputs.img.name).toBe('img:0');
    expect(modelJson.signature.inputs.img.tensorShape.dim.map((d) => d.size)).toEqual([
      '-1',
      '224',
      '224',
      '3',
    ]);
    expect(modelJson.signature.outputs.dense.name).toBe('Identity:0');
    const group = modelJson.weightsManifest[0];
    expect(group.paths).toEqual(['group1-shard1of2.bin', 'group1-shard2of2.bin']);
    expect(group.paths.map((p) => fs.statSync(path.join(modelDir, p)).size)).toEqual([
      4194304, 237398,
    ]);
    const floats = group.weights.filter((w) => w.dtype === 'float32');
    expect(floats.every((w) => w.quantization && w.quantization.dtype === 'uint16')).toBe(true);
  });

  it.each(Object.keys(expected))(
    'classifies %s as the training framework does',
    (file) => {
      const want = expected[file];
      const image = readPpm(file);
      expect([image.width, image.height]).toEqual([want.width, want.height]);
      const result = classifyImage(model, image);
      const byLabel = Object.fromEntries(result.labels.map((l, i) => [l, result.scores[i]]));
      classifierLabels.forEach((label, i) => {
        expect(Math.abs(byLabel[label] - want.scores[i])).toBeLessThan(0.01);
      });
      expect(result.scores.reduce((a, b) => a + b, 0)).toBeCloseTo(1, 4);
      expect(result.labels[0]).toBe(want.label);
    },
    60000,
  );
});
