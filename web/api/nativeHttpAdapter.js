// The transport of apiClient: requests leave through the shell's native HTTP client.
import axios, { AxiosError } from 'axios';
import { fetch as nativeFetch } from '@shell/http.js';
import { bytesToBase64 } from '@shell/bytes.js';
import statusText from './statusText.js';

const NATIVE_TIMEOUTS = new Set([
  'failed to execute API: Network Error: Io Error: timed out',
  'failed to execute API: Network Error: Io Error: connection timed out',
]);

// The native client counts in whole seconds. A timeout below half a second still waits one
// second rather than becoming "no timeout at all".
export function roundTimeout(ms, warn = console.warn) {
  if (!(ms > 0)) return 0;
  const rounded = Math.max(Math.round(ms / 1000), 1) * 1000;
  if (rounded !== ms) warn(`Timeout of ${ms}ms rounded to ${rounded}ms`);
  return rounded;
}

const isFormData = (d) => typeof FormData !== 'undefined' && d instanceof FormData;
// By tag as well, so buffers made in another realm (a worker, the test runner) count too.
const isArrayBuffer = (d) =>
  d instanceof ArrayBuffer || Object.prototype.toString.call(d) === '[object ArrayBuffer]';
const isBlob = (d) => typeof Blob !== 'undefined' && d instanceof Blob;

function blobBytes(blob) {
  if (typeof blob.arrayBuffer === 'function') return blob.arrayBuffer();
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(reader.result);
    reader.onerror = () => reject(reader.error);
    reader.readAsArrayBuffer(blob);
  });
}

// The request body as the native client takes it: a kind and a payload, or null.
export async function encodeBody(data) {
  if (data === undefined || data === null || data === '') return null;
  if (isFormData(data)) {
    const fields = {};
    for (const [k, v] of data.entries()) fields[k] = typeof v === 'string' ? v : String(v);
    return { type: 'Form', payload: fields };
  }
  // Bytes travel as Base64 text, which the native client takes as well as a list of byte
  // values and which is a quarter of the size on the bridge.
  if (isArrayBuffer(data)) return { type: 'Bytes', payload: bytesToBase64(data) };
  if (ArrayBuffer.isView(data)) {
    const view = new Uint8Array(data.buffer, data.byteOffset, data.byteLength);
    return { type: 'Bytes', payload: bytesToBase64(view) };
  }
  if (isBlob(data)) {
    return { type: 'Bytes', payload: bytesToBase64(await blobBytes(data)) };
  }
  if (typeof data === 'string') {
    let parsed;
    try {
      parsed = JSON.parse(data);
    } catch {
      return { type: 'Text', payload: data };
    }
    if (parsed === false || parsed === 0 || parsed === null || parsed === '')
      return { type: 'Text', payload: data };
    return { type: 'Json', payload: parsed };
  }
  return { type: 'Json', payload: data };
}

function decodeText(bytes) {
  try {
    return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
  } catch {
    return undefined;
  }
}

// The response data in the form the request's responseType asks for ("json" by default).
export function decodeData(bytes, responseType = 'json') {
  if (!bytes || bytes.length === 0) return undefined;
  const text = decodeText(bytes);
  switch (responseType || 'json') {
    case 'text':
    case 'document':
      return text;
    case 'arraybuffer':
      return bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
    case 'blob':
      return new Blob([bytes], { type: 'application/octet-stream' });
    default:
      if (text === undefined) return undefined;
      try {
        return JSON.parse(text);
      } catch {
        return undefined;
      }
  }
}

function plainHeaders(headers) {
  const h = headers && typeof headers.toJSON === 'function' ? headers.toJSON() : headers || {};
  const out = {};
  for (const [k, v] of Object.entries(h)) {
    if (v !== undefined && v !== null && v !== false) out[k] = String(v);
  }
  return out;
}

export default async function nativeHttpAdapter(config) {
  const timeout = roundTimeout(config.timeout);
  const url = axios.getUri(config);
  const request = { url, method: (config.method || 'get').toUpperCase() };
  let answer;
  try {
    answer = await nativeFetch(url, {
      method: request.method,
      headers: plainHeaders(config.headers),
      body: await encodeBody(config.data),
      timeout: timeout ? timeout / 1000 : null,
      responseType: 'binary',
    });
  } catch (e) {
    if (NATIVE_TIMEOUTS.has(e)) {
      throw new AxiosError(
        `timeout of ${timeout}ms exceeded`,
        AxiosError.ECONNABORTED,
        config,
        request,
      );
    }
    throw e;
  }
  const response = {
    status: answer.status,
    statusText: statusText(answer.status),
    headers: answer.headers,
    data: decodeData(answer.data, config.responseType),
    config,
    request,
  };
  if (response.status >= 200 && response.status <= 299) return response;
  throw new AxiosError(
    `Request failed with status code ${response.status}`,
    response.status >= 500 ? AxiosError.ERR_BAD_RESPONSE : AxiosError.ERR_BAD_REQUEST,
    config,
    request,
    response,
  );
}
