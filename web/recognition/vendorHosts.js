// The hosts a recognition grant may send an image to. The remote service chooses the
// vendor address, but the client only ever posts images to the vendors' own API hosts,
// fixed at build time (VITE_VENDOR_HOSTS, comma-separated), so a wrong or forged grant
// cannot make it upload a user's image anywhere else.
import { devOverrides } from '@/config/index.js';

const env = import.meta.env || {};

export const DEFAULT_VENDOR_HOSTS = Object.freeze([
  'openapi.youdao.com',
  'api.xf-yun.com',
  'rest-api.xfyun.cn',
  'ocr.tencentcloudapi.com',
]);

const LOOPBACK = new Set(['127.0.0.1', 'localhost', '[::1]']);

export function parseHostList(text) {
  return String(text || '')
    .split(',')
    .map((h) => h.trim().toLowerCase())
    .filter(Boolean);
}

export function vendorHosts(source = devOverrides().vendorHosts || env.VITE_VENDOR_HOSTS) {
  const hosts = parseHostList(source);
  return hosts.length ? hosts : [...DEFAULT_VENDOR_HOSTS];
}

// True for an https address whose host is on the list. Development and test builds also
// accept plain http to a loopback host on the list (the fake vendors of the tests).
export function isVendorUrl(
  url,
  { hosts = vendorHosts(), allowLoopbackHttp = env.VITE_DEV_BUILD === '1' } = {},
) {
  let parsed;
  try {
    parsed = new URL(String(url));
  } catch {
    return false;
  }
  const host = parsed.hostname.toLowerCase();
  if (!hosts.includes(host) || parsed.username || parsed.password) return false;
  if (parsed.protocol === 'https:') return true;
  return parsed.protocol === 'http:' && allowLoopbackHttp && LOOPBACK.has(host);
}
