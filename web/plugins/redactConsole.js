// The page console never shows a password or a session token. Failed requests to the remote
// service carry their signed body (token included) in the error object that pages log, so
// every console line is redacted here, in one place, whatever a page hands it.
const SECRET_KEYS = new Set(['password', 'token']);
const HIDDEN = '[redacted]';
const MAX_DEPTH = 6;

// Form bodies ("token=…&…") and JSON texts ('"password":"…"') inside strings.
const FORM_MEMBER = /\b(password|token)=[^&\s"']*/gi;
const JSON_MEMBER = /("(?:password|token)"\s*:\s*)("(?:[^"\\]|\\.)*"|[^,}\s]+)/gi;

export function redactText(text) {
  return text.replace(FORM_MEMBER, `$1=${HIDDEN}`).replace(JSON_MEMBER, `$1"${HIDDEN}"`);
}

function redactValue(value, depth, seen) {
  if (typeof value === 'string') return redactText(value);
  if (value === null || typeof value !== 'object') return value;
  if (seen.has(value)) return '[circular]';
  if (depth >= MAX_DEPTH) return '[…]';
  seen.add(value);
  if (value instanceof Error) {
    // What an error says is kept; the request it carries is not.
    return `${value.name}: ${redactText(String(value.message))}`;
  }
  if (Array.isArray(value)) return value.map((item) => redactValue(item, depth + 1, seen));
  const copy = {};
  for (const [key, item] of Object.entries(value)) {
    copy[key] = SECRET_KEYS.has(key.toLowerCase()) ? HIDDEN : redactValue(item, depth + 1, seen);
  }
  return copy;
}

export function redact(value) {
  return redactValue(value, 0, new Set());
}

const METHODS = ['log', 'info', 'warn', 'error', 'debug', 'trace'];

export function redactConsole(target = console) {
  for (const method of METHODS) {
    const original = target[method];
    if (typeof original !== 'function' || original.redacting) continue;
    const wrapped = (...args) => original.apply(target, args.map(redact));
    wrapped.redacting = true;
    target[method] = wrapped;
  }
}
