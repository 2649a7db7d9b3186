// Plain-text export: the copy text as UTF-8, unchanged (LF line ends, no byte-order mark),
// in the standard Base64 the save command takes.
import { bytesToBase64 } from './webUtils.js';

export function textToBase64(text) {
  return bytesToBase64(new TextEncoder().encode(String(text ?? '')));
}
