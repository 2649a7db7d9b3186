// One image through one recogniser: the cloud kinds ask the remote service for a grant and
// send the image to the engine the grant names; offline text goes to the native recogniser;
// QR codes and barcodes are decoded in the page. Each answers the result the views take.
import { CustomErr } from '@/api/errors.js';
import { signLatex, signTable, signText } from '@/api/signApi.js';
import { base64OfDataUrl, engineFor, imageFingerprint, recognizeOffline } from './ocrEngines.js';
import { buildTableSignMaterial } from './tableMaterial.js';
import { buildLatexRequest } from './latexRequest.js';
import { loadImage } from './fileUtils.js';

// The readers a barcode is tried with, in this order.
export const BARCODE_READERS = Object.freeze([
  'code_128_reader',
  'ean_reader',
  'ean_8_reader',
  'code_39_reader',
  'code_39_vin_reader',
  'codabar_reader',
  'upc_reader',
  'upc_e_reader',
  'i2of5_reader',
  '2of5_reader',
  'code_93_reader',
]);

// texts: the user's language for the two failures the recognisers name themselves,
// { limited, apiFailed }.

// The grant of a sign reply; a refusal fails with the text the user is shown.
export function grantOf(reply, texts) {
  if (reply && reply.code === 0) {
    const limited = reply.data && reply.data.reason === 'limited';
    throw CustomErr(limited ? texts.limited : reply.msg);
  }
  return reply && reply.data;
}

// A vendor reply other than 200 is the engine failing. The HTTP client rejects statuses
// outside 2xx itself; those are the same failure. A rejection the client already turned into
// an engine's own text, and failures with no reply at all, pass unchanged.
async function vendorBody(send, texts) {
  let response;
  try {
    response = await send();
  } catch (e) {
    if (e && typeof e === 'object' && e.response) throw CustomErr(texts.apiFailed);
    throw e;
  }
  if (!response || response.status !== 200) throw CustomErr(texts.apiFailed);
  return response.data;
}

// `batchId` names the registered batch run the image belongs to, when there is one.
export async function recognizeText(dataUrl, texts, sign = signText, batchId = undefined) {
  const base64 = base64OfDataUrl(dataUrl);
  const request = { base64: imageFingerprint(base64) };
  if (batchId) request.batchId = batchId;
  const grant = grantOf(await sign(request), texts);
  const engine = engineFor('text', grant && grant.engine);
  const body = await vendorBody(() => engine.request(grant, base64), texts);
  return engine.format({ result: engine.parse(body) }).result;
}

export async function recognizeTextOffline(dataUrl, lang) {
  return (await recognizeOffline(dataUrl, lang)).result;
}

export async function recognizeTable(dataUrl, texts, sign = signTable) {
  const base64 = base64OfDataUrl(dataUrl);
  const material = buildTableSignMaterial(base64);
  const grant = grantOf(await sign({ ymd: material.ymd, strToSign: material.strToSign }), texts);
  const engine = engineFor('table', grant && grant.engine);
  const body = await vendorBody(() => engine.request(grant, base64, material.headers), texts);
  return engine.parse(body);
}

export async function recognizeLatex(dataUrl, texts, sign = signLatex) {
  const material = buildLatexRequest(base64OfDataUrl(dataUrl));
  const grant = grantOf(await sign({ digestBase64: material.digestBase64 }), texts);
  const engine = engineFor('latex', grant && grant.engine);
  const body = await vendorBody(() => engine.request(grant, material.params), texts);
  return engine.parse(body);
}

// The RGBA pixels of an image at its natural size.
async function imagePixels(dataUrl) {
  const { img } = await loadImage(dataUrl);
  const canvas = document.createElement('canvas');
  canvas.width = img.naturalWidth;
  canvas.height = img.naturalHeight;
  const context = canvas.getContext('2d');
  context.drawImage(img, 0, 0);
  return context.getImageData(0, 0, canvas.width, canvas.height);
}

// Any failure (no code, an image that cannot be read) is "no QR code" to the user.
export async function decodeQrcode(dataUrl, noCodeText) {
  let result = null;
  try {
    const { default: jsQR } = await import('jsqr');
    const pixels = await imagePixels(dataUrl);
    result = jsQR(pixels.data, pixels.width, pixels.height, { inversionAttempts: 'dontInvert' });
  } catch (e) {
    console.error('decodeQrcode err', e);
  }
  if (!result) throw CustomErr(noCodeText);
  return result;
}

// Quagga never answers for a source it cannot load, so the image is decoded first: one that
// cannot be read is "no barcode" at once.
export async function decodeBarcode(dataUrl, noCodeText) {
  let result = null;
  try {
    await loadImage(dataUrl);
    const { default: Quagga } = await import('@ericblade/quagga2');
    result = await Quagga.decodeSingle({
      src: dataUrl,
      numOfWorkers: 0,
      locate: false,
      decoder: { readers: [...BARCODE_READERS] },
    });
  } catch (e) {
    console.error('decodeBarcode err', e);
  }
  if (!result || !result.codeResult) throw CustomErr(noCodeText);
  return result;
}
