// Text engine "xunfei": JSON request with the image inside the grant's payload; the
// recognised document comes back as Base64 of UTF-8 JSON.
import { CustomErr } from '../../api/errors.js';
import engineErrorTexts from '../../api/engineErrorTexts.js';
import { UNKNOWN_ERROR_TEXT } from '../youdaoErrorTexts.js';
import { base64ToBytes } from '../webUtils.js';
import { formatted, malformed, quadLine, requireList, requireObject } from './lineRecord.js';

// The grant's request object with the image set; the grant itself is left as it was.
export function xunfeiTextRequestBody(params, base64) {
  const body = structuredClone(requireObject(params));
  const image = requireObject(requireObject(body.payload).image);
  image.image = base64;
  return JSON.stringify(body);
}

function decodeBase64Json(text) {
  if (typeof text !== 'string') throw malformed();
  try {
    return JSON.parse(new TextDecoder('utf-8', { fatal: true }).decode(base64ToBytes(text)));
  } catch {
    throw malformed();
  }
}

export function engineErrorText(code, fallback = UNKNOWN_ERROR_TEXT) {
  return Object.prototype.hasOwnProperty.call(engineErrorTexts, String(code))
    ? engineErrorTexts[code]
    : fallback;
}

export function parseXunfeiText(body) {
  const header = requireObject(requireObject(body).header);
  if (header.code !== 0) throw CustomErr(engineErrorText(header.code));
  const result = requireObject(requireObject(body.payload).recognizeDocumentRes);
  return requireObject(decodeBase64Json(result.text));
}

export function formatXunfeiText(input) {
  const document = requireObject(requireObject(input).result);
  const vendorLines = document.lines === undefined ? [] : requireList(document.lines);
  const lines = vendorLines.map((vendorLine) => {
    requireObject(vendorLine);
    return quadLine(vendorLine.position, vendorLine.text);
  });
  return formatted(input, lines);
}
