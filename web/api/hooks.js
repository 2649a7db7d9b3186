// The request, reply and error hooks of apiClient. Own requests (the remote service) are
// signed natively and answered with the reply envelope; foreign ones (engines, downloads)
// pass unchanged and are answered with the whole response. Diagnostics name the method,
// the address, the status and the envelope's code, never bodies, tokens or passwords.
import { invoke } from '@shell/core.js';
import { settingsStore } from '@/store/settings.js';
import config from '@/config/index.js';
import { isOwnApiUrl } from './ownApi.js';
import { CustomErr } from './errors.js';
import engineErrorTexts from './engineErrorTexts.js';

export const SIGNATURE_REFUSED = '接口签名错误';

function bodyMembers(data) {
  if (data === undefined || data === null || data === '') return {};
  if (typeof data === 'string') return JSON.parse(data);
  return data;
}

function isLaunchPath(url) {
  try {
    return new URL(String(url), config.api.base_api).pathname
      .replace(/\/+$/, '')
      .endsWith('/user/launch');
  } catch {
    return false;
  }
}

// The request hook. `onRequest(token, skip)` is told of every request (skip set for foreign
// addresses and the launch report); the client starts the session check from it.
export function createRequestHook(onRequest) {
  return async function requestHook(req) {
    const own = isOwnApiUrl(req.url);
    const token = await settingsStore.get('token');
    if (own) {
      const members = { ...bodyMembers(req.data), token };
      const signed = await invoke('make_signature', { json: JSON.stringify(members) });
      req.data = typeof signed === 'string' ? JSON.parse(signed) : signed;
    }
    // Not awaited: the request goes on while the check runs.
    onRequest(token, !own || isLaunchPath(req.url));
    return req;
  };
}

export function describe(response, error) {
  const cfg = (response && response.config) || (error && error.config) || {};
  const data = response && response.data;
  return {
    method: (cfg.method || '').toUpperCase(),
    url: cfg.url,
    status: response ? response.status : undefined,
    code: data && typeof data === 'object' && 'code' in data ? data.code : undefined,
    error: error ? error.message || String(error) : undefined,
  };
}

export function replyHook(response) {
  console.log('response', describe(response));
  if (!isOwnApiUrl(response.config && response.config.url)) return response;
  const envelope = response.data;
  if (envelope === undefined || envelope === null) return Promise.reject('error');
  if (envelope.code === 2) return Promise.reject(CustomErr(SIGNATURE_REFUSED));
  return envelope;
}

// The integer after the last "code=" of an engine's error header, if any.
export function engineCode(message) {
  const at = message.lastIndexOf('code=');
  if (at < 0) return null;
  const m = /^\d+/.exec(message.slice(at + 5));
  return m ? Number(m[0]) : null;
}

export function errorHook(error) {
  const response = error && error.response;
  console.error('response error', describe(response, error));
  console.error('response error.response', response ? describe(response) : response);
  const message = response && response.data && response.data.header && response.data.header.message;
  if (typeof message === 'string') {
    const code = engineCode(message);
    if (code !== null && Object.prototype.hasOwnProperty.call(engineErrorTexts, code)) {
      return Promise.reject(engineErrorTexts[code]);
    }
  }
  return Promise.reject(error);
}
