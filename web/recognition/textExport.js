// Plain-text export: the copy text as UTF-8, unchanged (LF line ends, no byte-order mark),
// in the standard Base64 the save command takes.
export function textToBase64(text) {
  const bytes = new TextEncoder().encode(String(text ?? ''));
  let binary = '';
  const step = 0x8000;
  for (let at = 0; at < bytes.length; at += step) {
    binary += String.fromCharCode.apply(null, bytes.subarray(at, at + step));
  }
  return btoa(binary);
}
