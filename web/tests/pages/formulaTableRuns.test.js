import { describe, expect, it } from 'vitest';
import { utils, write } from '@e965/xlsx';
import {
  formulaCopyText,
  formulaViewHtml,
  recognizeFormula,
} from '../../pages/image-to-latex/formulaRun.js';
import {
  recognizeTableImage,
  tableRecordView,
  xlsxExportContent,
} from '../../pages/image-to-excel/tableRun.js';
import { LATEX_EMPTY_TEXT } from '../../recognition/latexView.js';
import { TABLE_EMPTY_TEXT } from '../../recognition/tableView.js';

const GRANTED = { code: 1, data: {} };
const formula = (content) => ({ region: [{ type: 'text', recog: { content } }] });

// A formula recogniser as the page is given one: it asks for its grant with the signing
// function it receives, then answers the result.
function fakeRecognizer(result) {
  return async (dataUrl, texts, sign) => {
    await sign({ digestBase64: `SHA-256=${dataUrl}` });
    return result;
  };
}

function recorder(reply = GRANTED) {
  const calls = [];
  const fn = async (body) => {
    calls.push(body);
    return reply;
  };
  return { calls, fn };
}

async function rejection(promise) {
  try {
    await promise;
  } catch (e) {
    return e;
  }
  return null;
}

describe('formula runs', () => {
  it("asks for every grant with the run's id, and without one outside a run", async () => {
    const latex = recorder();
    const deps = { recognize: fakeRecognizer(formula('x')), signLatex: latex.fn, texts: {} };
    await recognizeFormula('a', 'run-1', deps);
    await recognizeFormula('b', undefined, deps);
    expect(latex.calls).toEqual([
      { digestBase64: 'SHA-256=a', batchId: 'run-1' },
      { digestBase64: 'SHA-256=b' },
    ]);
  });

  it('fails a record the engine found no formula in', async () => {
    const deps = { recognize: fakeRecognizer({ region: [] }), signLatex: recorder().fn, texts: {} };
    expect((await rejection(recognizeFormula('a', undefined, deps))).message).toBe(
      LATEX_EMPTY_TEXT,
    );
  });

  it('views and copies the successful records one after another', () => {
    const records = [
      { isSuccess: true, result: formula('ifly-latex-begin a<b ifly-latex-end') },
      { isSuccess: false, result: {} },
      { isSuccess: true, result: formula('c &\n d') },
    ];
    expect(formulaCopyText(records)).toBe('$ a<b $\nc & d\n');
    const box = document.createElement('div');
    box.innerHTML = formulaViewHtml(records);
    expect(box.querySelectorAll(':scope > p')).toHaveLength(2);
  });
});

function workbook(rows) {
  const book = utils.book_new();
  utils.book_append_sheet(book, utils.aoa_to_sheet(rows), 'S');
  return write(book, { type: 'base64', bookType: 'xlsx' });
}

describe('table runs', () => {
  it('keeps a readable workbook as the engine sent it', async () => {
    const base64 = workbook([['a', 'b,c']]);
    const result = await recognizeTableImage('img', { recognize: async () => ({ base64 }) });
    expect(xlsxExportContent({ result })).toBe(base64);
    expect(tableRecordView({ result }).csvText).toBe('a,"b,c"\n\n');
  });

  it('fails a recognition that brought back an empty workbook', async () => {
    const error = await rejection(
      recognizeTableImage('img', { recognize: async () => ({ base64: '' }) }),
    );
    expect(error.message).toBe(TABLE_EMPTY_TEXT);
  });

  it('shows and copies nothing for a record without a readable workbook', () => {
    for (const record of [{ result: {} }, { result: { base64: btoa('a,b') } }, null]) {
      expect(tableRecordView(record)).toEqual({ sheets: [], csvText: '' });
    }
  });
});
