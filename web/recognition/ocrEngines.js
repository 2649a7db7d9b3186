// The engine table: recognition kind → engine key → request / parse / format. The engine
// of a cloud recognition is the one its grant names; `local` serves the offline answers.
import { CustomErr } from '@/api/errors.js';
import { invoke } from '@shell/core.js';
import { postVendor } from './vendorHttp.js';
import { isVendorUrl } from './vendorHosts.js';
import { formatLocal } from './engines/local.js';
import { formatYoudao, parseYoudao, youdaoRequestBody } from './engines/youdao.js';
import { formatXunfeiText, parseXunfeiText, xunfeiTextRequestBody } from './engines/xunfeiText.js';
import { parseTencent, tencentRequest } from './engines/tencent.js';
import { parseXunfeiLatex, xunfeiLatexRequest } from './engines/xunfeiLatex.js';
import { MALFORMED_REPLY_TEXT, requireObject } from './engines/lineRecord.js';

export const UNKNOWN_ENGINE_TEXT = '不支持的识别引擎';
export const UNTRUSTED_URL_TEXT = '识别服务地址无效';

// The grant's address, refused before anything is sent unless it is an https address of
// a known vendor host.
function vendorUrl(grant) {
  const url = requireObject(grant).url;
  if (!isVendorUrl(url)) throw CustomErr(UNTRUSTED_URL_TEXT);
  return url;
}

export const ocrEngines = {
  text: {
    youdao: {
      async request(grant, base64) {
        const url = vendorUrl(grant);
        const body = youdaoRequestBody(grant.params, base64);
        return postVendor(url, body, { 'Content-Type': 'application/x-www-form-urlencoded' });
      },
      parse: parseYoudao,
      format: formatYoudao,
    },
    xunfei: {
      async request(grant, base64) {
        const url = vendorUrl(grant);
        return postVendor(url, xunfeiTextRequestBody(grant.params, base64), {
          'Content-Type': 'application/json',
        });
      },
      parse: parseXunfeiText,
      format: formatXunfeiText,
    },
    local: {
      format: formatLocal,
    },
  },
  table: {
    tencent: {
      async request(grant, base64, headers) {
        const url = vendorUrl(grant);
        const request = tencentRequest(grant, base64, headers);
        return postVendor(url, request.body, request.headers);
      },
      parse: parseTencent,
    },
  },
  latex: {
    xunfei: {
      async request(grant, params) {
        const url = vendorUrl(grant);
        const request = xunfeiLatexRequest(grant, params);
        return postVendor(url, request.body, request.headers);
      },
      parse: parseXunfeiLatex,
    },
  },
};

// The entry of a kind named by a grant; an engine key the table lacks fails before any
// vendor request.
export function engineFor(kind, key) {
  const row = ocrEngines[kind];
  if (!row || typeof key !== 'string' || !Object.prototype.hasOwnProperty.call(row, key)) {
    throw CustomErr(UNKNOWN_ENGINE_TEXT);
  }
  return row[key];
}

// Offline recognition: the native recogniser's answer (JSON text) as line records.
export async function recognizeOffline(dataUrl, lang) {
  const answer = await invoke('local_ocr', { lang, dataurl: dataUrl });
  let parsed;
  try {
    parsed = typeof answer === 'string' ? JSON.parse(answer) : answer;
  } catch {
    throw CustomErr(MALFORMED_REPLY_TEXT);
  }
  return ocrEngines.text.local.format({ result: parsed });
}

// What `sign/text` is given instead of the whole image: the Base64 text itself when short,
// else its first 10 characters, its length and its last 10 characters.
export function imageFingerprint(base64) {
  const text = String(base64);
  return text.length <= 20 ? text : `${text.slice(0, 10)}${text.length}${text.slice(-10)}`;
}

// The Base64 text of a data URL: everything after its first comma.
export function base64OfDataUrl(dataUrl) {
  const text = String(dataUrl);
  return text.slice(text.indexOf(',') + 1);
}

export default ocrEngines;
