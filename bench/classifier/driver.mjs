// Injected into the real page: loads the embedded model as the quick window does, then
// classifies one decoded screenshot several times.
import { classifyImage, loadImageClassifier } from '@/recognition/classifier/index.js';
import * as tf from '@tensorflow/tfjs';

const { images, rounds } = window.__classifierBench;

async function decode(url) {
  const img = new Image();
  img.src = url;
  await img.decode();
  return img;
}

(async () => {
  const t0 = performance.now();
  const model = await loadImageClassifier();
  const load = performance.now() - t0;
  const out = { backend: tf.getBackend(), load, images: {} };
  for (const [name, url] of images) {
    const img = await decode(url);
    const times = [];
    let result;
    for (let i = 0; i <= rounds; i++) {
      const t = performance.now();
      result = classifyImage(model, img);
      times.push(performance.now() - t);
    }
    out.images[name] = {
      size: [img.naturalWidth, img.naturalHeight],
      first: times[0],
      rest: times.slice(1),
      best: result.labels[0],
      score: result.scores[0],
    };
  }
  out.tensors = tf.memory().numTensors;
  window.__vostrel.report(out);
  window.__vostrel.exit(0);
})().catch((e) => {
  window.__vostrel.report({ error: String((e && e.stack) || e) });
  window.__vostrel.exit(1);
});
