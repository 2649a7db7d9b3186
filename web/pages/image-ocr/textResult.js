// The text page's result: a record's paragraphs as HTML for the editor, and the copy text
// read back from the editor's HTML.
import { ParagraphComposer } from '@/recognition/paragraphComposer.js';
import { textPreviewHtml } from '@/recognition/resultText.js';
import { htmlToText } from '@/recognition/webUtils.js';

export const PAGE_BREAK = '<br name="page-break">';

// One paragraph per run of lines up to a line that ends one; a last line that ends a
// paragraph leaves an empty one behind, as the editor shows it.
export function paragraphHtml(record) {
  if (!record || record.isSuccess !== true) return '';
  const lines = new ParagraphComposer(record.result).wordsResult;
  return lines.length > 0 ? textPreviewHtml(lines) : '<p></p>';
}

export function allParagraphsHtml(records) {
  return records.map(paragraphHtml).join(PAGE_BREAK);
}

// The editor writes a paragraph as <p>…</p> and an empty one as <p><br></p>: a paragraph
// with text becomes its text and a line feed, an empty one two line feeds.
export function copyTextOf(html) {
  const text = String(html ?? '')
    .replace(/<p[^>]*>/g, '')
    .split('</p>')
    .join('<br>')
    .split('<br>')
    .join('\n');
  return htmlToText(text);
}
