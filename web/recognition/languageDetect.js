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

// script → { names: language codes in franc's order, ranks: trigram → rank per language (-1: absent) }
function buildModels() {
  const built = {};
  for (const script in data) {
    if (!own.call(data, script)) continue;
    const languages = data[script];
    const names = Object.keys(languages);
    const ranks = new Map();
    names.forEach((name, index) => {
      const model = languages[name].split('|');
      // Walked from the end, so a trigram listed twice keeps its first (lowest) rank.
      for (let weight = model.length - 1; weight >= 0; weight -= 1) {
        let row = ranks.get(model[weight]);
        if (!row) {
          row = new Int16Array(names.length).fill(-1);
          ranks.set(model[weight], row);
        }
        row[index] = weight;
      }
    });
    built[script] = { names, ranks };
  }
  return built;
}

function topScript(value) {
  let topCount = -1;
  let top;
  for (const script in expressions) {
    if (!own.call(expressions, script)) continue;
    const found = value.match(expressions[script]);
    const count = (found ? found.length : 0) / value.length || 0;
    if (count > topCount) {
      topCount = count;
      top = script;
    }
  }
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
  for (let at = 0; at + 3 <= cleaned.length; at += 1) {
    const gram = cleaned.slice(at, at + 3);
    counts.set(gram, (counts.get(gram) || 0) + 1);
  }
  return counts;
}

// A trigram that no language of the script knows adds the same to every distance and so
// never changes the order; it is skipped.
function closestLanguage(value, model) {
  const distances = new Float64Array(model.names.length);
  for (const [gram, count] of trigramCounts(value)) {
    const row = model.ranks.get(gram);
    if (!row) continue;
    for (let l = 0; l < row.length; l += 1) {
      const rank = row[l];
      distances[l] += rank < 0 ? MAX_DIFFERENCE : Math.abs(count - rank - 1);
    }
  }
  // franc sorts stably by distance: the first of the smallest wins.
  let best = 0;
  for (let l = 1; l < distances.length; l += 1) if (distances[l] < distances[best]) best = l;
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
