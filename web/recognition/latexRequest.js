// The formula engine's request body and the digest the remote service signs its headers
// over.
import Base64 from 'crypto-js/enc-base64.js';
import SHA256 from 'crypto-js/sha256.js';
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
  const digest = SHA256(latexBodyText(params)).toString(Base64);
  return { params, digestBase64: `SHA-256=${digest}` };
}
