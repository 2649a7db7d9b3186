// The image-kind classifier: a small network run in the page picks the recogniser for a new
// image. Until its trained model is part of the embedded content, loading fails with a text and
// the quick window keeps the kind the user chose.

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

export async function loadImageClassifier() {
  throw new Error('the image classifier is not available');
}

// model, decoded image → { labels, scores }, best first.
export function classifyImage(model) {
  if (!model) throw new Error('the image classifier is not loaded');
  throw new Error('the image classifier is not available');
}

// The best label decides; identity cards are read as text, and offline only text, QR codes and
// barcodes can be recognised.
export function decideImageClass(result, offline) {
  const best = result && result.labels && result.labels.length > 0 ? result.labels[0] : 'text';
  let kind = best === 'idcardfg' || best === 'idcardbg' ? 'text' : best;
  if (offline && (kind === 'table' || kind === 'latex')) kind = 'text';
  return kind;
}
