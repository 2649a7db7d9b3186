// The formula engine's request body and the digest the remote service signs its headers
// over.
import CryptoJS from 'crypto-js';
import { chunkLines } from './webUtils.js';
import { xunfeiAppId } from './vendorSettings.js';

// The exact text sent; the digest is taken over it.
export function latexBodyText(params) {
  return JSON.stringify(params);
}

export function buildLatexRequest(base64, { appId = xunfeiAppId } = {}) {
  const params = {
    common: { app_id: appId },
    business: { ent: 'teach-photo-print', aue: 'raw' },
    data: { image: chunkLines(base64) },
  };
  const digest = CryptoJS.SHA256(latexBodyText(params)).toString(CryptoJS.enc.Base64);
  return { params, digestBase64: `SHA-256=${digest}` };
}
