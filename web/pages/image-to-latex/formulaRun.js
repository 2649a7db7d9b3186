// The formula page's road from a record to its result and from results to what the user
// sees and copies. The recogniser and the service calls are passed in, so that the rules
// here are tested on their own.
import { v1 as uuidv1 } from 'uuid';
import { CustomErr } from '@/api/errors.js';
import { checkFormulaResult, latexCopyText, latexPreviewHtml } from '@/recognition/latexView.js';

// A reply of the remote service that refuses the work: "limited" has a text of its own,
// anything else shows the service's message.
function refused(reply, limitedText) {
  if (!reply || reply.code !== 0) return null;
  const limited = reply.data && reply.data.reason === 'limited';
  return CustomErr(limited ? limitedText : reply.msg);
}

// Registers a run of more than one unsuccessful record and answers its batch id; a run of
// one record is not registered (no id). A refusal throws and starts nothing.
export async function registerFormulaRun(failedCount, { signBatchNew, limitedText }) {
  if (failedCount <= 1) return undefined;
  const batchId = uuidv1();
  const refusal = refused(await signBatchNew({ batchId, batchCount: failedCount }), limitedText);
  if (refusal) throw refusal;
  return batchId;
}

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
