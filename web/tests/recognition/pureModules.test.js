// @vitest-environment node
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';

const webDir = fileURLToPath(new URL('../..', import.meta.url));

// Plain Node, no bundler, no page: these modules must load and work as they are.
const script = `
import { ParagraphComposer } from './recognition/paragraphComposer.js';
import { textLinesToDocx } from './recognition/docxExport.js';
import { formatYoudao, parseYoudao } from './recognition/engines/youdao.js';
import { formatXunfeiText, parseXunfeiText } from './recognition/engines/xunfeiText.js';
import { formatLocal } from './recognition/engines/local.js';
import { parseTencent } from './recognition/engines/tencent.js';
import { parseXunfeiLatex } from './recognition/engines/xunfeiLatex.js';
import { buildTableSignMaterial } from './recognition/tableMaterial.js';
import { buildLatexRequest } from './recognition/latexRequest.js';
import { chunkLines, escapeHtml, exportFileName } from './recognition/webUtils.js';
const lines = formatYoudao({ result: parseYoudao({ errorCode: '0', Result: { regions: [{ lines: [{ boundingBox: '0,0,9,0,9,9,0,9', text: 'hello, world of lines' }] }] } }) }).result;
const out = {
  composed: new ParagraphComposer(lines).paragraphCount,
  docx: (await textLinesToDocx(['a'])).slice(0, 4),
  local: formatLocal({ result: { lines: [] } }).result.length,
  xunfei: formatXunfeiText({ result: parseXunfeiText({ header: { code: 0 }, payload: { recognizeDocumentRes: { text: btoa('{}') } } }) }).result.length,
  table: parseTencent({}).base64,
  latex: parseXunfeiLatex({ code: 0, data: { region: [] } }).region.length,
  ymd: buildTableSignMaterial('QQ==', { now: 0 }).ymd,
  digest: buildLatexRequest('QQ==').digestBase64.startsWith('SHA-256='),
  text: [chunkLines('ab', 1, '|'), escapeHtml('<'), exportFileName('{f}', 'x', 'txt')],
};
console.log(JSON.stringify(out));
`;

describe('pure recognition modules', () => {
  it('load and run under plain Node', () => {
    const output = execFileSync(process.execPath, ['--input-type=module', '-e', script], {
      cwd: webDir,
      encoding: 'utf8',
    });
    expect(JSON.parse(output)).toEqual({
      composed: 1,
      docx: 'UEsD',
      local: 0,
      xunfei: 0,
      table: '',
      latex: 0,
      ymd: '1970-01-01',
      digest: true,
      text: ['a|b|', '&lt;', 'x.txt'],
    });
  });
});
