// The recognition modules' one road to the network: vendor requests and image downloads,
// both through the pages' HTTP client. Bodies go as bytes, so the client sends exactly
// the text whose digest or signature was taken; a JSON body handed over as an object or
// as JSON text could be re-serialised on the way (members reordered, escapes changed).
import { apiClient } from '@/api/apiClient.js';
import { isOwnApiUrl } from '@/api/ownApi.js';

const encoder = new TextEncoder();

export function bodyBytes(text) {
  const bytes = encoder.encode(text);
  return bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
}

// POST of a text body with exactly the given headers; answers the whole response.
export function postVendor(url, bodyText, headers) {
  return apiClient.post(url, bodyBytes(bodyText), {
    headers: { ...headers },
    responseType: 'json',
  });
}

export function getBytes(url, options = {}) {
  return apiClient.get(url, { ...options, responseType: 'arraybuffer' });
}

// True for an address that the client would treat as the remote service's own (and so
// sign and give the login token).
export function isOwnAddress(url) {
  return isOwnApiUrl(url);
}
