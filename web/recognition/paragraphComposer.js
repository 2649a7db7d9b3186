// Turns the lines of one recognised image into paragraphs: for every line, whether a
// paragraph ends after it, its language, the separator to the next line, and for Chinese
// and Japanese text the full-width form of ASCII punctuation. Works from the lines'
// geometry and text only. Pure: constructing the object does all the work.
import { detectLanguage } from './languageDetect.js';

const WIDE_LANGS = new Set(['cmn', 'jpn']);
const ENGINE_LANGS = { zh: 'cmn', ja: 'jpn', ko: 'kor' };

// ASCII punctuation of Chinese and Japanese lines and its full-width form. A lone "…" is
// doubled to the Chinese ellipsis; one that is already doubled (or longer) stays as it is.
// No replacement produces a character that another one replaces, so one pass does them all.
const FULL_WIDTH = {
  ',': '，',
  ';': '；',
  ':': '：',
  '?': '？',
  '!': '！',
  '…': '……',
  '-': '—',
  '~': '～',
  '(': '（',
  ')': '）',
};
const FULL_WIDTH_PATTERN = /[,;:?!\-~()]|(?<!…)…(?!…)/g;
const QUOTED = /["\u201c]([^"\u201c\u201d]+)["\u201d]/g;

const PUNCTUATION_RUN = /[,.;:?!…\-~()，。、；：？！—～（）]+/g;
const STRIP = /[\s\uFEFF([（]/g;
const LIST_START = /^[0-9*·\u2160-\u2169]/;
const BULLET_START = /^[*·\u2160-\u2169]/;

export const REASONS = Object.freeze({
  fewSymbol: 'rect: hasFewSymbol',
  fewWords: 'rect: lineWordsFewCount',
  numberedAll: 'rect: startWithNumAll',
  regionBreak: 'rect: regionBreak',
  bulletNext: 'nextRect: startWithNum',
  firstLine: 'rect: firstLineBreak',
  endDist: 'rect: endDist',
  endDistNext: 'nextRect: endDist',
  startDistNext: 'nextRect: startDist',
  startDistNextNext: 'nextNextRect: startDist',
});

// Copy by value; fields without a value (undefined or null) are left out.
function copyValue(value) {
  if (typeof value !== 'object' || value === null) return value;
  if (Array.isArray(value)) {
    const out = new Array(value.length);
    for (let i = 0; i < value.length; i += 1) out[i] = copyValue(value[i]);
    return out;
  }
  const out = {};
  for (const key in value) {
    if (Object.prototype.hasOwnProperty.call(value, key)) {
      const field = value[key];
      if (field !== undefined && field !== null) out[key] = copyValue(field);
    }
  }
  return out;
}

function copyLine(line) {
  const copy = copyValue(line);
  if (copy.lang === '') delete copy.lang;
  if (!Array.isArray(copy.breakReason)) copy.breakReason = [];
  if (typeof copy.words !== 'string')
    copy.words = copy.words === undefined ? '' : String(copy.words);
  return copy;
}

export function toFullWidth(words) {
  return words.replace(FULL_WIDTH_PATTERN, (c) => FULL_WIDTH[c]).replace(QUOTED, '\u201c$1\u201d');
}

// An engine's code, with "zh", "ja" and "ko" told apart and every other code English.
function engineLang(code) {
  return Object.prototype.hasOwnProperty.call(ENGINE_LANGS, code) ? ENGINE_LANGS[code] : 'en';
}

function separatorOf(lang) {
  return WIDE_LANGS.has(lang) ? '' : ' ';
}

function distanceFactor(lang) {
  return WIDE_LANGS.has(lang) || lang === 'kor' ? 2 : 6;
}

function distance(a, b) {
  return Math.hypot(a.x - b.x, a.y - b.y);
}

function stripped(words) {
  return words.replace(STRIP, '');
}

function markBreak(line, reason) {
  line.break = true;
  line.breakReason.push(reason);
}

export class ParagraphComposer {
  constructor(lines) {
    this.wordsResult = (lines || []).map(copyLine);
    this.textAll = '';
    this.sumWidth = 0;
    this.sumWordsCount = 0;
    this.maxLineWidth = 0;
    this.maxLineWordsCount = 0;
    this.avgWordWidth = 0;
    this.sumLinesCount = 0;
    this.paragraphCount = 0;

    this.analyse();
    this.breakLines();
    this.paragraphCount = this.wordsResult.filter((line) => line.break === true).length;
  }

  analyse() {
    const parts = [];
    for (const line of this.wordsResult) {
      line.lang = line.lang ? engineLang(line.lang) : detectLanguage(line.words);
      line.separator = separatorOf(line.lang);
      if (WIDE_LANGS.has(line.lang)) line.words = toFullWidth(line.words);

      const width = Number(line.location?.width) || 0;
      parts.push(line.words);
      this.sumWidth += width;
      this.sumWordsCount += line.words.length;
      if (width > this.maxLineWidth) this.maxLineWidth = width;
      if (line.words.length > this.maxLineWordsCount) this.maxLineWordsCount = line.words.length;
    }
    this.textAll = parts.join('');
    this.avgWordWidth = this.sumWordsCount ? this.sumWidth / this.sumWordsCount : 0;
    this.sumLinesCount = this.wordsResult.length;
  }

  breakLines() {
    const lines = this.wordsResult;
    if (lines.every((line) => line.break !== undefined)) return;
    const starts = lines.map((line) => stripped(line.words));
    const wholeTextReason = this.wholeTextReason(starts);
    if (wholeTextReason) {
      for (const line of lines) markBreak(line, wholeTextReason);
      return;
    }
    lines.forEach((line, index) => this.breakLine(line, index, starts[index]));
  }

  wholeTextReason() {
    if (this.hasFewSymbols()) return REASONS.fewSymbol;
    if (this.maxLineWordsCount <= 12) return REASONS.fewWords;
    const listLike = this.wordsResult.filter((line) =>
      LIST_START.test(stripped(line.words)),
    ).length;
    if (listLike / this.wordsResult.length > 0.7) return REASONS.numberedAll;
    return null;
  }

  hasFewSymbols() {
    const text = this.textAll;
    if (text === '') return false;
    const threshold = WIDE_LANGS.has(detectLanguage(text.slice(0, 100))) ? 0.03 : 0;
    const runs = text.match(PUNCTUATION_RUN);
    return (runs ? runs.length : 0) / text.length <= threshold;
  }

  breakLine(line, index, start) {
    const lines = this.wordsResult;
    const prev = index > 0 ? lines[index - 1] : null;
    const beforePrev = index > 1 ? lines[index - 2] : null;
    const prevEndsParagraph = !prev || prev.break === true;

    if (line.break === true) line.breakReason.push(REASONS.regionBreak);
    if (prev && BULLET_START.test(start)) markBreak(prev, REASONS.bulletNext);
    if (
      index === 0 &&
      this.maxLineWordsCount !== 0 &&
      line.words.length / this.maxLineWordsCount < 0.6
    ) {
      markBreak(line, REASONS.firstLine);
    }

    const threshold = distanceFactor(line.lang) * this.avgWordWidth;
    if (prev && !prevEndsParagraph) {
      const [topLeft, topRight] = line.vertexes_location;
      const prevBottomRight = prev.vertexes_location[2];
      const prevBottomLeft = prev.vertexes_location[3];
      if (distance(topRight, prevBottomRight) >= threshold) {
        if (topRight.x < prevBottomRight.x) markBreak(line, REASONS.endDist);
        else markBreak(prev, REASONS.endDistNext);
      }
      if (distance(topLeft, prevBottomLeft) >= threshold) {
        if (topLeft.x > prevBottomLeft.x) markBreak(prev, REASONS.startDistNext);
        else if (beforePrev) markBreak(beforePrev, REASONS.startDistNextNext);
      }
    }
    if (line.break === undefined) line.break = false;
  }
}
