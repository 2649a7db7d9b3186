// Language detection with franc-min's data and answers, scored faster. franc compares every
// trigram of a line with each language's model through an object lookup per language; the
// composer detects every line of a page, so that lookup dominated its time. Here each
// trigram is looked up once and yields its rank in every language of the script at once.
// The answer is franc's own (default options): the same script choice, the same distances,
// the same tie order; the tests check it against franc itself.
import { data } from 'franc-min/data.js';
import { expressions } from 'franc-min/expressions.js';

const MAX_LENGTH = 2048;
const MIN_LENGTH = 10;
const MAX_DIFFERENCE = 300;
const own = Object.prototype.hasOwnProperty;

let models = null;

// A trigram (three UTF-16 code units) as one number, and a hash of it: the trigram maps
// below are open-addressing tables over typed arrays, so counting a line's trigrams makes no
// strings and no garbage.
function gramKey(a, b, c) {
  return a * 4294967296 + b * 65536 + c;
}

function gramHash(a, b, c) {
  const h = Math.imul(a, 0x9e3779b1) ^ Math.imul(b, 0x85ebca77) ^ Math.imul(c, 0xc2b2ae3d);
  return (h ^ (h >>> 15)) >>> 0;
}

const EMPTY = -1;

class GramTable {
  constructor(capacity) {
    let size = 16;
    while (size < capacity * 2) size *= 2;
    this.mask = size - 1;
    this.keys = new Float64Array(size).fill(EMPTY);
    this.values = new Int32Array(size);
  }

  // The slot of the key: where it is, or the empty slot where it goes.
  slot(key, hash) {
    let at = hash & this.mask;
    while (this.keys[at] !== EMPTY && this.keys[at] !== key) at = (at + 1) & this.mask;
    return at;
  }
}

// script → { names: language codes in franc's order, table: trigram → its row, and per row
// the pairs (language index, rank) of the languages whose model holds the trigram }.
function buildModels() {
  const built = {};
  for (const script in data) {
    if (!own.call(data, script)) continue;
    const languages = data[script];
    const names = Object.keys(languages);
    const lists = new Map();
    names.forEach((name, index) => {
      const model = languages[name].split('|');
      const first = new Map();
      // A trigram listed twice keeps its first (lowest) rank, as in franc.
      model.forEach((gram, weight) => {
        if (!first.has(gram)) first.set(gram, weight);
      });
      for (const [gram, weight] of first) {
        if (!lists.has(gram)) lists.set(gram, []);
        lists.get(gram).push(index, weight);
      }
    });
    const table = new GramTable(lists.size);
    const starts = new Int32Array(lists.size + 1);
    const pairs = new Int16Array([...lists.values()].reduce((n, list) => n + list.length, 0));
    let row = 0;
    for (const [gram, list] of lists) {
      const [a, b, c] = [gram.charCodeAt(0), gram.charCodeAt(1), gram.charCodeAt(2)];
      const at = table.slot(gramKey(a, b, c), gramHash(a, b, c));
      table.keys[at] = gramKey(a, b, c);
      table.values[at] = row;
      pairs.set(list, starts[row]);
      starts[row + 1] = starts[row] + list.length;
      row += 1;
    }
    built[script] = { names, table, starts, pairs };
  }
  return built;
}

// The trigrams of one text and their counts; reused from text to text. Lower-casing can
// lengthen a text (İ becomes two code units), hence room for twice the longest sample.
const MAX_TRIGRAMS = 2 * MAX_LENGTH + 2;
const scratch = new GramTable(MAX_TRIGRAMS);
const scratchHashes = new Int32Array(scratch.keys.length);
const scratchUsed = new Int32Array(MAX_TRIGRAMS);
let scratchCount = 0;

const SCRIPTS = Object.keys(expressions);
const SURROGATE = /[\uD800-\uDFFF]/;
// Per UTF-16 code unit, the scripts whose expression matches it (bit i: SCRIPTS[i]), filled
// in as characters are first met; bit 31 marks a filled entry.
const FILLED = 1 << 31;
const scriptBits = new Int32Array(0x10000);
const singles = SCRIPTS.map((script) => new RegExp(`^(?:${expressions[script].source})$`));

function bitsOf(code) {
  let bits = scriptBits[code];
  if (bits === 0) {
    const char = String.fromCharCode(code);
    bits = FILLED;
    singles.forEach((re, i) => {
      if (re.test(char)) bits |= 1 << i;
    });
    scriptBits[code] = bits;
  }
  return bits;
}

// How many characters of each script the text holds. The expressions match single code
// units outside the surrogate range, so a table per code unit gives their counts; text
// with surrogates (characters beyond the first plane) is counted by the expressions.
function scriptCounts(value) {
  if (SURROGATE.test(value)) {
    return SCRIPTS.map((script) => {
      const found = value.match(expressions[script]);
      return found ? found.length : 0;
    });
  }
  const counts = new Array(SCRIPTS.length).fill(0);
  for (let at = 0; at < value.length; at += 1) {
    const bits = bitsOf(value.charCodeAt(at)) & ~FILLED;
    if (bits === 0) continue;
    for (let i = 0; i < SCRIPTS.length; i += 1) if (bits & (1 << i)) counts[i] += 1;
  }
  return counts;
}

// The script with the largest share of the text (the first on a tie), and that share.
function topScript(value) {
  const counts = scriptCounts(value);
  let topCount = -1;
  let top;
  SCRIPTS.forEach((script, i) => {
    const share = counts[i] / value.length || 0;
    if (share > topCount) {
      topCount = share;
      top = script;
    }
  });
  return [top, topCount];
}

// Counts the trigrams of the cleaned text, as franc's trigram-utils makes them, into the
// scratch table.
function countTrigrams(value) {
  for (let i = 0; i < scratchCount; i += 1) scratch.keys[scratchUsed[i]] = EMPTY;
  scratchCount = 0;
  const cleaned = ` ${String(value)
    // franc turns runs of ASCII punctuation and digits into a blank, then collapses white
    // space; one pass over runs of either gives the same text.
    .replace(/[\u0021-\u0040\s]+/g, ' ')
    .trim()
    .toLowerCase()} `;
  let a = 0;
  let b = cleaned.charCodeAt(0);
  let c = cleaned.charCodeAt(1);
  for (let at = 2; at < cleaned.length; at += 1) {
    a = b;
    b = c;
    c = cleaned.charCodeAt(at);
    const key = gramKey(a, b, c);
    const hash = gramHash(a, b, c);
    const slot = scratch.slot(key, hash);
    if (scratch.keys[slot] === EMPTY) {
      scratch.keys[slot] = key;
      scratch.values[slot] = 0;
      scratchHashes[slot] = hash;
      scratchUsed[scratchCount] = slot;
      scratchCount += 1;
    }
    scratch.values[slot] += 1;
  }
}

// franc's distance of a language is the sum over the text's trigrams of |count - rank - 1|
// where its model holds the trigram, else 300. That is 300 × (number of trigrams) minus what
// each held trigram saves (300 - |count - rank - 1|), so the closest language is the one with
// the largest saving, the first of them on a tie (franc sorts stably), and only the languages
// that hold a trigram need to be visited.
function closestLanguage(value, model) {
  countTrigrams(value);
  const { table, starts, pairs } = model;
  const savings = new Float64Array(model.names.length);
  for (let i = 0; i < scratchCount; i += 1) {
    const slot = scratchUsed[i];
    const key = scratch.keys[slot];
    const at = table.slot(key, scratchHashes[slot] >>> 0);
    if (table.keys[at] === EMPTY) continue;
    const count = scratch.values[slot];
    const row = table.values[at];
    for (let p = starts[row]; p < starts[row + 1]; p += 2) {
      savings[pairs[p]] += MAX_DIFFERENCE - Math.abs(count - pairs[p + 1] - 1);
    }
  }
  let best = 0;
  for (let l = 1; l < savings.length; l += 1) if (savings[l] > savings[best]) best = l;
  return model.names[best];
}

// The ISO 639-3 code franc-min answers for the text ("und" when it cannot tell).
export function detectLanguage(text) {
  if (!text || text.length < MIN_LENGTH) return 'und';
  const value = text.slice(0, MAX_LENGTH);
  const [script, share] = topScript(value);
  if (!models) models = buildModels();
  if (!script || !own.call(models, script)) return !script || share === 0 ? 'und' : script;
  return closestLanguage(value, models[script]);
}
