// Native dialogs: file open and save, message box, yes/no question, OK/cancel confirmation.
import { invoke } from './core.js';

// options: { title, filters: [{ name, extensions }], multiple, directory, defaultPath }.
// Resolves with the chosen path (a list when `multiple`), or null when cancelled.
export function open(options = {}) {
  return invoke('plugin:dialog|open', { options });
}

// options: { title, filters, defaultPath }. Resolves with the chosen path or null.
export function save(options = {}) {
  return invoke('plugin:dialog|save', { options });
}

function messageArgs(message, options) {
  const o = typeof options === 'string' ? { title: options } : options || {};
  return {
    message: String(message),
    title: o.title ?? null,
    kind: o.kind ?? o.type ?? null,
    okLabel: o.okLabel ?? null,
    cancelLabel: o.cancelLabel ?? null,
  };
}

export function message(text, options) {
  return invoke('plugin:dialog|message', messageArgs(text, options));
}

// Resolves with true for "yes".
export function ask(text, options) {
  return invoke('plugin:dialog|ask', messageArgs(text, options));
}

// Resolves with true for "OK".
export function confirm(text, options) {
  return invoke('plugin:dialog|confirm', messageArgs(text, options));
}
