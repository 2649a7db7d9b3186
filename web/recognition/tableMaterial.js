// What the table engine's TC3-HMAC-SHA256 request needs, short of the signature: the
// remote service signs `strToSign` with the vendor key and answers only the signature.
import Hex from 'crypto-js/enc-hex.js';
import SHA256 from 'crypto-js/sha256.js';
import { tableHost, tencentSecretId } from './vendorSettings.js';

const SERVICE = 'ocr';
const SIGNED_HEADERS = 'content-type;host';

function sha256Hex(text) {
  return SHA256(text).toString(Hex);
}

function utcYmd(seconds) {
  return new Date(seconds * 1000).toISOString().slice(0, 10);
}

// The request body; the signed hash is taken over exactly this text.
export function tablePayload(base64) {
  return JSON.stringify({ ImageBase64: base64 });
}

// The date of the credential scope is taken from the same (rounded) time stamp that is
// sent, so a request at 23:59:59.6 UTC carries the next day's date with the next day's
// 00:00:00, instead of a date and a time stamp the vendor sees as a day apart.
export function buildTableSignMaterial(
  base64,
  { now = Date.now(), host = tableHost, secretId = tencentSecretId } = {},
) {
  const timestamp = Math.round(now / 1000);
  const ymd = utcYmd(timestamp);
  const scope = `${ymd}/${SERVICE}/tc3_request`;
  const canonicalRequest = [
    'POST',
    '/',
    '',
    'content-type:application/json',
    `host:${host}`,
    '',
    SIGNED_HEADERS,
    sha256Hex(tablePayload(base64)),
  ].join('\n');
  const strToSign = ['TC3-HMAC-SHA256', String(timestamp), scope, sha256Hex(canonicalRequest)].join(
    '\n',
  );
  const headers = {
    'X-TC-Action': 'RecognizeTableOCR',
    'X-TC-Region': 'ap-beijing',
    'X-TC-Timestamp': String(timestamp),
    'X-TC-Version': '2018-11-19',
    'Content-Type': 'application/json',
    Host: host,
    Authorization: `TC3-HMAC-SHA256 Credential=${secretId}/${scope}, SignedHeaders=${SIGNED_HEADERS}, Signature=`,
  };
  return { ymd, strToSign, headers };
}
