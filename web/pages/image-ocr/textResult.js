// The text page's own steps: recognising one record (online through a grant, offline
// through the native recogniser), composing its paragraphs as HTML for the editor, and the
// copy text read back from the editor's HTML.
import { CustomErr } from '@/api/errors.js';
import { signText } from '@/api/signApi.js';
import { grantedData } from '@/components/batch/index.js';
import {
  base64OfDataUrl,
  engineFor,
  imageFingerprint,
  recognizeOffline,
} from '@/recognition/ocrEngines.js';
import { ParagraphComposer } from '@/recognition/paragraphComposer.js';
import { escapeHtml, htmlToText } from '@/recognition/webUtils.js';

export const PAGE_BREAK = '<br name="page-break">';

export async function recognizeRemote(dataUrl, batchId, t, sign = signText) {
  const base64 = base64OfDataUrl(dataUrl);
  const body = { base64: imageFingerprint(base64) };
  if (batchId) body.batchId = batchId;
  const grant = grantedData(await sign(body), t);
  const engine = engineFor('text', grant && grant.engine);
  const response = await engine.request(grant, base64);
  if (!response || response.status !== 200) throw CustomErr(t('text.error_api'));
  return engine.format({ result: engine.parse(response.data) }).result;
}

export async function recognizeLocal(dataUrl, lang) {
  return (await recognizeOffline(dataUrl, lang)).result;
}

// One paragraph per run of lines up to a line that ends one; a last line that ends a
// paragraph leaves an empty one behind, as the editor shows it.
export function paragraphHtml(record) {
  if (!record || record.isSuccess !== true) return '';
  const lines = new ParagraphComposer(record.result).wordsResult;
  let html = '<p>';
  for (const line of lines) {
    html += escapeHtml(line.words);
    html += line.break === true ? '</p><p>' : line.separator;
  }
  return `${html}</p>`;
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
