// The text result between the line records, the editor's HTML and the copied text.
import { ParagraphComposer } from './paragraphComposer.js';
import { escapeHtml, unescapeHtml } from './webUtils.js';

// The lines as shown: composed into paragraphs, or as the engine gave them.
export function displayLines(lines, compose) {
  if (!Array.isArray(lines) || lines.length === 0) return [];
  return compose ? new ParagraphComposer(lines).wordsResult : lines;
}

// Paragraph HTML for the editor. Every line's words are escaped, so the only markup is the
// paragraphs' own. A line ends its paragraph unless its `break` is false; then its
// separator joins it to the next.
export function textPreviewHtml(lines) {
  if (!Array.isArray(lines) || lines.length === 0) return '';
  let html = '<p>';
  for (const line of lines) {
    html += escapeHtml(line.words ?? '');
    html += line.break === false ? (line.separator ?? '') : '</p><p>';
  }
  return `${html}</p>`;
}

// The text of the editor's HTML, edits included: paragraphs and breaks become line feeds.
export function textFromEditorHtml(html) {
  const text = String(html ?? '')
    .replace(/<p[^>]*>/g, '')
    .replace(/<\/p>/g, '<br>')
    .replace(/<br>/g, '\n');
  return unescapeHtml(text);
}

export const qrcodeText = (result) => (result && result.data != null ? String(result.data) : '');

export const barcodeText = (result) =>
  result && result.codeResult && result.codeResult.code != null
    ? String(result.codeResult.code)
    : '';
