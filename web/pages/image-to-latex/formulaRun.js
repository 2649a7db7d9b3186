// The formula page's road from a record to its result and from results to what the user
// sees and copies. The recogniser and the service calls are passed in, so that the rules
// here are tested on their own.
import { checkFormulaResult, latexCopyText, latexPreviewHtml } from '@/recognition/latexView.js';

// One record's image through the formula engine; inside a registered run every grant asks
// with the run's id. A reply the engine could not make anything of fails like an error.
export async function recognizeFormula(dataUrl, batchId, { recognize, signLatex, texts }) {
  const sign = (body) => signLatex(batchId ? { ...body, batchId } : body);
  return checkFormulaResult(await recognize(dataUrl, texts, sign));
}

const solved = (records) => records.filter((r) => r && r.isSuccess);

// The rendered view of the records, one after another with nothing between.
export function formulaViewHtml(records) {
  return solved(records)
    .map((r) => latexPreviewHtml(r.result))
    .join('');
}

// The LaTeX copy text of the records: a line per text region.
export function formulaCopyText(records) {
  return solved(records)
    .map((r) => latexCopyText(r.result))
    .join('');
}
