import { beforeEach, describe, expect, it, vi } from 'vitest';

const vendor = { reply: null, posted: [] };
vi.mock('@/recognition/vendorHttp.js', () => ({
  postVendor: (url, body, headers) => {
    vendor.posted.push({ url, body, headers });
    return typeof vendor.reply === 'function' ? vendor.reply() : Promise.resolve(vendor.reply);
  },
}));

const { recognizeLatex, recognizeTable, recognizeText } =
  await import('@/recognition/recognizeImage.js');

const texts = { limited: 'LIMITED', apiFailed: 'API FAILED' };
const dataUrl = `data:image/png;base64,${'A'.repeat(40)}`;
const YOUDAO = { engine: 'youdao', url: 'https://openapi.youdao.com/ocrapi', params: { k: 'v' } };
const TENCENT = {
  engine: 'tencent',
  url: 'https://ocr.tencentcloudapi.com/',
  params: { signature: 'sig' },
};
const XUNFEI = { engine: 'xunfei', url: 'https://rest-api.xfyun.cn/v2/itr', headers: {} };
const youdaoOk = {
  errorCode: '0',
  Result: { regions: [{ lines: [{ boundingBox: '0,0,10,0,10,5,0,5', text: 'hi' }] }] },
};
const granted = (grant) => () => Promise.resolve({ code: 1, data: grant });

function failure(promise) {
  return promise.then(
    () => 'no failure',
    (e) => (typeof e === 'string' ? e : e.message),
  );
}

beforeEach(() => {
  vendor.reply = null;
  vendor.posted.length = 0;
});

describe('a text recognition', () => {
  it('signs the fingerprint, not the image, and answers the engine lines', async () => {
    const sign = vi.fn(granted(YOUDAO));
    vendor.reply = { status: 200, data: youdaoOk };
    const lines = await recognizeText(dataUrl, texts, sign);
    expect(sign).toHaveBeenCalledWith({ base64: `AAAAAAAAAA40AAAAAAAAAA` });
    expect(lines.map((l) => [l.words, l.break])).toEqual([['hi', true]]);
    expect(vendor.posted[0].body).toContain(`img=${'A'.repeat(40)}`);
  });
});

describe('what a failed recognition says', () => {
  const refusal =
    (data, msg = 'refused by the service') =>
    () =>
      Promise.resolve({ code: 0, msg, data });
  const httpError = (status) => () => {
    const e = new Error(`Request failed with status code ${status}`);
    e.response = { status, data: {} };
    return Promise.reject(e);
  };

  it.each([
    ['quota used up', recognizeText, refusal({ reason: 'limited' }), null, 'LIMITED'],
    ['other refusal', recognizeTable, refusal({ reason: 'login' }), null, 'refused by the service'],
    ['refusal without data', recognizeLatex, refusal(undefined), null, 'refused by the service'],
    // The client's reply hook rejects a bad signature with its own text.
    [
      'bad signature',
      recognizeText,
      () => Promise.reject({ name: 'CustomErr', message: '接口签名错误' }),
      null,
      '接口签名错误',
    ],
    ['status 500 (rejected)', recognizeText, granted(YOUDAO), httpError(500), 'API FAILED'],
    ['status 204', recognizeTable, granted(TENCENT), { status: 204, data: {} }, 'API FAILED'],
    ['status 401', recognizeLatex, granted(XUNFEI), httpError(401), 'API FAILED'],
    [
      'engine text from the client',
      recognizeText,
      granted(YOUDAO),
      () => Promise.reject('引擎错误'),
      '引擎错误',
    ],
    [
      'vendor error code',
      recognizeText,
      granted(YOUDAO),
      { status: 200, data: { errorCode: '411' } },
      '访问频率受限,请稍后访问',
    ],
    [
      'vendor table error',
      recognizeTable,
      granted(TENCENT),
      { status: 200, data: { Response: { Error: { Message: 'AuthFailure' } } } },
      'AuthFailure',
    ],
    [
      'vendor formula error',
      recognizeLatex,
      granted(XUNFEI),
      { status: 200, data: { code: 10313 } },
      'appid不合法',
    ],
    [
      'unknown engine',
      recognizeText,
      granted({ ...YOUDAO, engine: 'other' }),
      null,
      '不支持的识别引擎',
    ],
    [
      'foreign address',
      recognizeText,
      granted({ ...YOUDAO, url: 'https://evil.example/' }),
      null,
      '识别服务地址无效',
    ],
  ])('%s', async (_, recognize, sign, reply, shown) => {
    vendor.reply = reply;
    expect(await failure(recognize(dataUrl, texts, sign))).toBe(shown);
    if (reply === null) expect(vendor.posted).toHaveLength(0);
  });
});
