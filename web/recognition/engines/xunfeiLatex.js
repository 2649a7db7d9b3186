// Formula engine "xunfei": the service signs the headers; the reply's `data` holds the
// recognised regions.
import { CustomErr } from '../../api/errors.js';
import { latexBodyText } from '../latexRequest.js';
import { engineErrorText } from './xunfeiText.js';
import { requireObject } from './lineRecord.js';

export const LATEX_FAILED_TEXT = '数学公式识别失败';

export function xunfeiLatexRequest(grant, params) {
  const headers = { ...requireObject(requireObject(grant).headers) };
  if (!Object.keys(headers).some((name) => name.toLowerCase() === 'content-type')) {
    headers['Content-Type'] = 'application/json';
  }
  return { headers, body: latexBodyText(params) };
}

export function parseXunfeiLatex(body) {
  requireObject(body);
  if (body.code !== 0 && body.code !== '0')
    throw CustomErr(engineErrorText(body.code, LATEX_FAILED_TEXT));
  return requireObject(body.data);
}
