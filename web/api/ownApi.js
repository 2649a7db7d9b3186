// Which addresses belong to the remote service. Origins are compared after parsing (scheme,
// host and port, any letter case), so a look-alike such as "https://api.example.com.evil/"
// or "https://api.example.com@evil/" is foreign. Relative paths are the service's own.
import config from '@/config/index.js';

function originOf(address) {
  try {
    return new URL(address).origin;
  } catch {
    return null;
  }
}

export function ownOrigins(c = config) {
  const origins = [originOf(c.api.base_api)];
  if (c.devBuild && c.api.dev_api) origins.push(originOf(c.api.dev_api));
  return origins.filter(Boolean);
}

export function isRelativePath(url) {
  const text = String(url ?? '');
  // A scheme ("x:") or a network path ("//host") makes an address absolute.
  return !/^[a-zA-Z][a-zA-Z0-9+.-]*:/.test(text) && !/^[\\/]{2}/.test(text.trimStart());
}

export function isOwnApiUrl(url, c = config) {
  if (isRelativePath(url)) return true;
  const origin = originOf(String(url).trim());
  return origin !== null && origin !== 'null' && ownOrigins(c).includes(origin);
}
