// What the formula engine's result looks like to the user: the LaTeX copy text and the
// rendered preview, both from the contents of its text regions.
//
// The copy text is put together from the contents themselves rather than taken back out of
// HTML, so "<", "&" and "<p" in LaTeX reach the clipboard byte for byte.
import katex from 'katex';
import { CustomErr } from '../api/errors.js';
import { malformed } from './engines/lineRecord.js';
import { escapeHtml } from './webUtils.js';

export const LATEX_BEGIN = 'ifly-latex-begin';
export const LATEX_END = 'ifly-latex-end';

// Shown when the engine answered, but not one text region holds anything.
export const LATEX_EMPTY_TEXT = '未识别到公式';

// The preview never follows links or sets classes, styles or attributes from the content,
// and a size or a macro expansion cannot make it grow without bound.
export const KATEX_OPTIONS = Object.freeze({ trust: false, maxSize: 20, maxExpand: 1000 });

function regions(result) {
  return result && Array.isArray(result.region) ? result.region : [];
}

// The content of every region of type "text", in order ("" where it has none).
export function formulaContents(result) {
  return regions(result)
    .filter((region) => region && region.type === 'text')
    .map((region) => {
      const content = region.recog && region.recog.content;
      return content == null ? '' : String(content);
    });
}

function oneLine(text) {
  return text.replace(/\s+/g, ' ');
}

// A content as LaTeX text: each formula between "$" signs, on one line.
export function copyForm(content) {
  return oneLine(content.split(LATEX_BEGIN).join('$').split(LATEX_END).join('$'));
}

// A content as KaTeX is given it: the markers removed, on one line.
export function previewForm(content) {
  return oneLine(content.split(LATEX_BEGIN).join('').split(LATEX_END).join(''));
}

// The copy text of a formula result: one line per text region, each ended by a line feed.
export function latexCopyText(result) {
  return formulaContents(result)
    .map((content) => `${copyForm(content)}\n`)
    .join('');
}

// One content rendered (inline style); what KaTeX refuses is shown as its plain text.
export function renderFormula(content) {
  const text = previewForm(content);
  try {
    return katex.renderToString(text, KATEX_OPTIONS);
  } catch {
    return escapeHtml(text);
  }
}

// The preview of a formula result: one paragraph per text region.
export function latexPreviewHtml(result) {
  return formulaContents(result)
    .map((content) => `<p>${renderFormula(content)}</p>`)
    .join('');
}

// Whether an engine answer is a formula result worth keeping: a list of regions of which
// at least one text region holds something. Throws a CustomErr otherwise.
export function checkFormulaResult(result) {
  if (!result || !Array.isArray(result.region)) throw malformed();
  if (!result.region.every((region) => region && typeof region === 'object')) throw malformed();
  if (!formulaContents(result).some((content) => previewForm(content).trim() !== '')) {
    throw CustomErr(LATEX_EMPTY_TEXT);
  }
  return result;
}
