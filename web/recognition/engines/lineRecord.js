// The line record every text engine answers, and the checks that keep a malformed vendor
// reply from turning into a partial or wrong list of lines.
import { CustomErr } from '../../api/errors.js';

// Shown when a vendor reply lacks what a recognition needs.
export const MALFORMED_REPLY_TEXT = '识别结果格式错误';

export function malformed() {
  return CustomErr(MALFORMED_REPLY_TEXT);
}

export function requireList(value) {
  if (!Array.isArray(value)) throw malformed();
  return value;
}

export function requireObject(value) {
  if (!value || typeof value !== 'object' || Array.isArray(value)) throw malformed();
  return value;
}

function requireNumbers(values, count) {
  if (!Array.isArray(values) || values.length < count) throw malformed();
  const numbers = values
    .slice(0, count)
    .map((v) => (typeof v === 'string' && v.trim() !== '' ? Number(v) : v));
  if (!numbers.every((n) => typeof n === 'number' && Number.isFinite(n))) throw malformed();
  return numbers;
}

function requireText(value) {
  if (typeof value !== 'string') throw malformed();
  return value;
}

// A line given by its four corners x1,y1 … x4,y4 (top-left, top-right, bottom-right,
// bottom-left). Width and height are the lengths of the top and left edges, so they stay
// right for a slanted line.
export function quadLine(corners, words) {
  const [x1, y1, x2, y2, x3, y3, x4, y4] = requireNumbers(corners, 8);
  return {
    words: requireText(words),
    location: {
      left: x1,
      top: y1,
      width: Math.hypot(x2 - x1, y2 - y1),
      height: Math.hypot(x4 - x1, y4 - y1),
    },
    vertexes_location: [
      { x: x1, y: y1 },
      { x: x2, y: y2 },
      { x: x3, y: y3 },
      { x: x4, y: y4 },
    ],
    breakReason: [],
  };
}

// A line given by its box [[left, top], [width, height]]; the far corners are the last
// pixel column and row inside the box.
export function boxLine(box, words) {
  if (!Array.isArray(box) || box.length < 2) throw malformed();
  const [left, top] = requireNumbers(box[0], 2);
  const [width, height] = requireNumbers(box[1], 2);
  const right = left + width - 1;
  const bottom = top + height - 1;
  return {
    words: requireText(words),
    location: { left, top, width, height },
    vertexes_location: [
      { x: left, y: top },
      { x: right, y: top },
      { x: right, y: bottom },
      { x: left, y: bottom },
    ],
    breakReason: [],
  };
}

// The answer of `format`: the lines, and the caller's hash when it gave one.
export function formatted(input, lines) {
  const out = { result: lines };
  if (input && input.hash !== undefined) out.hash = input.hash;
  return out;
}
