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

// A trigram (three UTF-16 code units) as one number, so that maps are keyed without making
// a string per trigram of the text.
function gramKey(a, b, c) {
  return a * 4294967296 + b * 65536 + c;
}

// script → { names: language codes in franc's order, ranks: trigram key → pairs (language
// index, rank) of the languages whose model holds it }.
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
    const ranks = new Map();
    for (const [gram, pairs] of lists) {
      ranks.set(
        gramKey(gram.charCodeAt(0), gram.charCodeAt(1), gram.charCodeAt(2)),
        Int16Array.from(pairs),
      );
    }
    built[script] = { names, ranks };
  }
  return built;
}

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

// Trigram counts of the cleaned text, as franc's trigram-utils makes them.
function trigramCounts(value) {
  const cleaned = ` ${String(value)
    .replace(/[\u0021-\u0040]+/g, ' ')
    .replace(/\s+/g, ' ')
    .trim()
    .toLowerCase()} `;
  const counts = new Map();
  let a = 0;
  let b = cleaned.charCodeAt(0);
  let c = cleaned.charCodeAt(1);
  for (let at = 2; at < cleaned.length; at += 1) {
    a = b;
    b = c;
    c = cleaned.charCodeAt(at);
    const key = gramKey(a, b, c);
    counts.set(key, (counts.get(key) || 0) + 1);
  }
  return counts;
}

// franc's distance of a language is the sum over the text's trigrams of |count - rank - 1|
// where its model holds the trigram, else 300. That is 300 × (number of trigrams) minus what
// each held trigram saves (300 - |count - rank - 1|), so the closest language is the one with
// the largest saving, the first of them on a tie (franc sorts stably), and only the languages
// that hold a trigram need to be visited.
function closestLanguage(value, model) {
  const savings = new Float64Array(model.names.length);
  for (const [gram, count] of trigramCounts(value)) {
    const pairs = model.ranks.get(gram);
    if (!pairs) continue;
    for (let at = 0; at < pairs.length; at += 2) {
      savings[pairs[at]] += MAX_DIFFERENCE - Math.abs(count - pairs[at + 1] - 1);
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
