// What the shortcut recorder makes of the keys held down: the names a combination is written
// with, whether they make a usable combination, and how a combination is shown.

const NAMED = {
  MetaLeft: 'Meta',
  MetaRight: 'Meta',
  AltLeft: 'Alt',
  AltRight: 'Alt',
  ControlLeft: 'Control',
  ControlRight: 'Control',
  ShiftLeft: 'Shift',
  ShiftRight: 'Shift',
  Comma: ',',
  Period: '.',
  Slash: '/',
  Quote: "'",
  Semicolon: ';',
  BracketLeft: '[',
  BracketRight: ']',
  Minus: '-',
  Equal: '=',
  ArrowLeft: 'ArrowLeft',
  ArrowRight: 'ArrowRight',
  ArrowUp: 'ArrowUp',
  ArrowDown: 'ArrowDown',
  Backspace: 'Backspace',
};
for (let n = 1; n <= 12; n++) NAMED[`F${n}`] = `F${n}`;
for (let n = 0; n <= 9; n++) NAMED[`Digit${n}`] = String(n);
for (const letter of 'ABCDEFGHIJKLMNOPQRSTUVWXYZ') NAMED[`Key${letter}`] = letter;

// From a key event's `code` to the name used in a combination; other keys are not recorded.
export const keyCodeNames = Object.freeze(NAMED);

// In the order a combination writes them.
export const modifierKeys = Object.freeze(['Meta', 'Control', 'Alt', 'Shift']);

// Only for showing a combination; the stored text keeps the words.
export const shortcutSymbols = Object.freeze({
  Super: '⊞',
  Cmd: '⌘',
  Alt: '⌥',
  Control: '⌃',
  Shift: '⇧',
  ArrowLeft: '←',
  ArrowRight: '→',
  ArrowUp: '↑',
  ArrowDown: '↓',
  Backspace: '⌫',
});

const FUNCTION_KEY = /^F\d{1,2}$/;
const SYMBOL_WORDS = new RegExp(Object.keys(shortcutSymbols).join('|'), 'g');

export const keyName = (code) =>
  Object.prototype.hasOwnProperty.call(keyCodeNames, code) ? keyCodeNames[code] : undefined;

// The combination of the held keys (codes in the order pressed). Left and right copies of a
// key give one name. The logo key is written "Cmd" on macOS and "Super" everywhere else.
export function combination(codes, { mac = false } = {}) {
  const names = codes.map(keyName).filter(Boolean);
  const modifiers = modifierKeys.filter((m) => names.includes(m));
  const others = [...new Set(names.filter((n) => !modifierKeys.includes(n)))];
  const valid =
    others.some((n) => FUNCTION_KEY.test(n)) || (modifiers.length > 0 && others.length > 0);
  const text = [...modifiers, ...others].join(' + ').replace('Meta', mac ? 'Cmd' : 'Super');
  return { valid, text };
}

export const displayShortcut = (text) =>
  String(text || '').replace(SYMBOL_WORDS, (word) => shortcutSymbols[word]);
