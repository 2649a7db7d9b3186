// The native HTTP client (http and https, TLS verified). Requests leave from the native side,
// so the web view's own network rules do not apply to them.
import { invoke } from './core.js';
import { base64ToBytes } from './bytes.js';

// options: { method, headers, body, timeout, responseType }
//   body: null or { type: "Json" | "Text" | "Form" | "Bytes", payload }
//   timeout: whole seconds (a number) or null for none
// Resolves with { status, headers, url, data: Uint8Array }; rejects with the native error text.
export async function fetch(url, options = {}) {
  const args = {
    url: String(url),
    method: (options.method || 'GET').toUpperCase(),
    headers: options.headers || {},
    body: options.body ?? null,
    timeout: options.timeout == null ? null : { secs: options.timeout, nanos: 0 },
    responseType: options.responseType || 'binary',
  };
  const answer = await invoke('plugin:http|fetch', args);
  const raw = answer && answer.data;
  let data;
  if (raw == null) data = new Uint8Array(0);
  else if (typeof raw === 'string') data = base64ToBytes(raw);
  else data = Uint8Array.from(raw);
  return {
    status: answer.status,
    headers: answer.headers || {},
    url: answer.url || args.url,
    data,
  };
}
