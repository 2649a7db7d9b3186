import { createHash } from 'node:crypto';
import { afterAll, describe, expect, it } from 'vitest';
import { buildTableSignMaterial, tablePayload } from '../../recognition/tableMaterial.js';
import { buildLatexRequest } from '../../recognition/latexRequest.js';
import { parseTencent, tencentRequest } from '../../recognition/engines/tencent.js';
import { parseXunfeiLatex, xunfeiLatexRequest } from '../../recognition/engines/xunfeiLatex.js';

// The material must not depend on the local zone: run in one far from UTC.
const savedTz = process.env.TZ;
process.env.TZ = 'Asia/Shanghai';
afterAll(() => {
  process.env.TZ = savedTz;
});

const sha256 = (text, encoding = 'hex') =>
  createHash('sha256').update(text, 'utf8').digest(encoding);
const SECRET_ID = 'AKIDz8krbsJ5yKBZQpn74WFkmLPx3EXAMPLE';
const HOST = 'ocr.tencentcloudapi.com';

// The string to sign recomputed from the published algorithm, independently of the module.
function expectedStringToSign(base64, timestamp, date) {
  const canonical = `POST\n/\n\ncontent-type:application/json\nhost:${HOST}\n\ncontent-type;host\n${sha256(`{"ImageBase64":"${base64}"}`)}`;
  return `TC3-HMAC-SHA256\n${timestamp}\n${date}/ocr/tc3_request\n${sha256(canonical)}`;
}

function thrown(fn) {
  try {
    fn();
    return null;
  } catch (e) {
    return e.message;
  }
}

describe('table material', () => {
  const options = { host: HOST, secretId: SECRET_ID };

  it.each([
    // 2022-12-05 01:30:00.4 UTC is already 09:30 on the 5th in Shanghai; 23:30 UTC on the
    // 4th is the 5th there: the scope date is the UTC one either way.
    ['early UTC morning', Date.UTC(2022, 11, 5, 1, 30, 0, 400), 1670203800, '2022-12-05'],
    ['late UTC evening', Date.UTC(2022, 11, 4, 23, 30, 0, 0), 1670196600, '2022-12-04'],
    // Rounds up into the next second, which is the next day: date and stamp agree.
    [
      'the last half second of a UTC day',
      Date.UTC(2022, 11, 4, 23, 59, 59, 600),
      1670198400,
      '2022-12-05',
    ],
    ['just under it', Date.UTC(2022, 11, 4, 23, 59, 59, 499), 1670198399, '2022-12-04'],
  ])('%s', (_, now, timestamp, date) => {
    const base64 = 'iVBORw0KGgo+/=';
    const m = buildTableSignMaterial(base64, { ...options, now });
    expect(m.ymd).toBe(date);
    expect(m.strToSign).toBe(expectedStringToSign(base64, timestamp, date));
    expect(Object.entries(m.headers)).toEqual([
      ['X-TC-Action', 'RecognizeTableOCR'],
      ['X-TC-Region', 'ap-beijing'],
      ['X-TC-Timestamp', String(timestamp)],
      ['X-TC-Version', '2018-11-19'],
      ['Content-Type', 'application/json'],
      ['Host', HOST],
      [
        'Authorization',
        `TC3-HMAC-SHA256 Credential=${SECRET_ID}/${date}/ocr/tc3_request, SignedHeaders=content-type;host, Signature=`,
      ],
    ]);
  });

  it('runs in a zone whose date differs from UTC late in the UTC day', () => {
    expect(new Date(Date.UTC(2022, 11, 4, 23, 30)).getDate()).toBe(5);
  });

  it('differs from one second to the next and sizes the payload at n + 18', () => {
    const a = buildTableSignMaterial('QUJD', { ...options, now: 1670198000000 });
    const b = buildTableSignMaterial('QUJD', { ...options, now: 1670198001000 });
    expect(a.strToSign).not.toBe(b.strToSign);
    expect(a.headers['X-TC-Timestamp']).not.toBe(b.headers['X-TC-Timestamp']);
    expect(tablePayload('x'.repeat(1000))).toHaveLength(1018);
  });

  it('completes the request with the signature and the signed body, leaving the material as it was', () => {
    const m = buildTableSignMaterial('QUJD', { ...options, now: 0 });
    const request = tencentRequest(
      { engine: 'tencent', params: { signature: 'abc123' }, url: 'https://x' },
      'QUJD',
      m.headers,
    );
    expect(request.headers.Authorization.endsWith(', Signature=abc123')).toBe(true);
    expect(m.headers.Authorization.endsWith('Signature=')).toBe(true);
    expect(request.body).toBe('{"ImageBase64":"QUJD"}');
    expect(thrown(() => tencentRequest({ url: 'https://x' }, 'QUJD', m.headers))).toBe(
      '识别结果格式错误',
    );
  });

  it.each([
    [
      { Response: { Error: { Code: 'FailedOperation', Message: '图片中未检测到表格' } } },
      { error: '图片中未检测到表格' },
    ],
    [{ Response: { Data: 'UEsDBA==', RequestId: 'r' } }, { base64: 'UEsDBA==' }],
    [{ Response: { RequestId: 'r' } }, { base64: '' }],
    [{}, { base64: '' }],
  ])('parses %j', (body, expected) => {
    if (expected.error) expect(thrown(() => parseTencent(body))).toBe(expected.error);
    else expect(parseTencent(body)).toEqual(expected);
  });
});

describe('formula request', () => {
  it.each([
    [76, 78],
    [77, 81],
  ])('breaks a %i-character image into %i characters', (n, length) => {
    const { params } = buildLatexRequest('A'.repeat(n), { appId: '5f8c1e2a' });
    expect(params.data.image).toHaveLength(length);
    expect(params.data.image.endsWith('\r\n')).toBe(true);
  });

  it('digests exactly the compact body text it sends', () => {
    const { params, digestBase64 } = buildLatexRequest('QUJD', { appId: '5f8c1e2a' });
    const text =
      '{"common":{"app_id":"5f8c1e2a"},"business":{"ent":"teach-photo-print","aue":"raw"},"data":{"image":"QUJD\\r\\n"}}';
    expect(digestBase64).toBe(`SHA-256=${sha256(text, 'base64')}`);
    const request = xunfeiLatexRequest(
      { headers: { host: 'rest-api.xfyun.cn', digest: digestBase64 } },
      params,
    );
    expect(request.body).toBe(text);
    expect(request.headers).toEqual({
      host: 'rest-api.xfyun.cn',
      digest: digestBase64,
      'Content-Type': 'application/json',
    });
    expect(
      xunfeiLatexRequest({ headers: { 'content-type': 'application/json; charset=utf-8' } }, params)
        .headers,
    ).toEqual({ 'content-type': 'application/json; charset=utf-8' });
    expect(thrown(() => xunfeiLatexRequest({ url: 'https://x' }, params))).toBe('识别结果格式错误');
  });

  it.each([
    [{ code: 10313 }, 'appid不合法'],
    [{ code: 12345 }, '数学公式识别失败'],
    [{ code: '40200' }, '图片文字过于密集'],
  ])('a reply with %j fails with %s', (body, message) => {
    expect(thrown(() => parseXunfeiLatex(body))).toBe(message);
  });

  it('answers the data of a successful reply unchanged', () => {
    const data = {
      region: [{ type: 'text', recog: { content: 'ifly-latex-begin x^2 ifly-latex-end' } }],
    };
    expect(parseXunfeiLatex({ code: 0, data })).toBe(data);
    expect(parseXunfeiLatex({ code: '0', data })).toBe(data);
  });
});
