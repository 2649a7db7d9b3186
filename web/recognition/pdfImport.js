// Importing a PDF as page images with pdf.js: the document is opened first (with its
// password), then each page is rendered at the display's pixel ratio into a canvas of its
// own size and encoded as a JPEG of quality 1. Nothing here evaluates code from the file
// (`isEvalSupported: false`); the worker is served from the embedded content.
import { base64ToBytes } from './webUtils.js';
import { base64OfDataUrl } from './ocrEngines.js';

let loaded = null;

// pdf.js is large and used by one page only: fetched on the first import.
export function loadPdfjs() {
  if (!loaded) {
    loaded = Promise.all([
      import('pdfjs-dist'),
      import('pdfjs-dist/build/pdf.worker.min.mjs?url'),
    ]).then(([lib, worker]) => {
      lib.GlobalWorkerOptions.workerSrc = worker.default;
      return lib;
    });
    loaded.catch(() => (loaded = null));
  }
  return loaded;
}

export async function openPdf(dataUrl, password, lib) {
  const pdfjs = lib || (await loadPdfjs());
  const task = pdfjs.getDocument({
    data: base64ToBytes(base64OfDataUrl(dataUrl)),
    password: password || '',
    isEvalSupported: false,
  });
  return task.promise;
}

// pdf.js says so when a document needs a password that was not given.
export const needsPassword = (e) => !!e && e.name === 'PasswordException' && e.code === 1;

export async function renderPage(doc, number, scale) {
  const page = await doc.getPage(number);
  try {
    const viewport = page.getViewport({ scale });
    const canvas = document.createElement('canvas');
    canvas.width = Math.floor(viewport.width);
    canvas.height = Math.floor(viewport.height);
    await page.render({ canvasContext: canvas.getContext('2d'), viewport }).promise;
    const dataUrl = canvas.toDataURL('image/jpeg', 1);
    // Let the canvas's pixels go at once rather than at the next collection.
    canvas.width = 0;
    canvas.height = 0;
    return dataUrl;
  } finally {
    page.cleanup();
  }
}
