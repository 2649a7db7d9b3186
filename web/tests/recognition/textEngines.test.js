import { describe, expect, it } from 'vitest';
import { formatYoudao, parseYoudao, youdaoRequestBody } from '../../recognition/engines/youdao.js';
import {
  formatXunfeiText,
  parseXunfeiText,
  xunfeiTextRequestBody,
} from '../../recognition/engines/xunfeiText.js';
import { formatLocal } from '../../recognition/engines/local.js';
import { MALFORMED_REPLY_TEXT } from '../../recognition/engines/lineRecord.js';
import { youdaoErrorTexts } from '../../recognition/youdaoErrorTexts.js';

// What parse/format threw: the message of a CustomErr, or null when nothing was thrown.
function thrown(fn) {
  try {
    fn();
    return null;
  } catch (e) {
    expect(e.name).toBe('CustomErr');
    return e.message;
  }
}

// The record of the box 10,20,110,20,110,50,10,50, apart from its words.
const BOX_10_20 = {
  location: { left: 10, top: 20, width: 100, height: 30 },
  vertexes_location: [
    { x: 10, y: 20 },
    { x: 110, y: 20 },
    { x: 110, y: 50 },
    { x: 10, y: 50 },
  ],
  breakReason: [],
};

const utf8Base64 = (value) =>
  btoa(String.fromCharCode(...new TextEncoder().encode(JSON.stringify(value))));

describe('youdao', () => {
  it('puts img in its place or last and encodes the form as the URL standard does', () => {
    expect(youdaoRequestBody({ appKey: 'k', q: 'a b', sign: 'x' }, 'ab+/=')).toBe(
      'appKey=k&q=a+b&sign=x&img=ab%2B%2F%3D',
    );
    expect(youdaoRequestBody({ img: 'old', salt: '*-._~' }, 'new')).toBe('img=new&salt=*-._%7E');
  });

  it.each([
    [{ errorCode: '1004' }, '识别图片过大'],
    [{ errorCode: '99999' }, '未知错误'],
    [{ errorCode: 0, Result: { regions: [] } }, '未知错误'],
    [{ errorCode: '0' }, MALFORMED_REPLY_TEXT],
    [null, MALFORMED_REPLY_TEXT],
  ])('parse %j fails with %s', (body, message) => {
    expect(thrown(() => parseYoudao(body))).toBe(message);
  });

  it('has all the vendor codes, each with a text', () => {
    expect(Object.keys(youdaoErrorTexts)).toHaveLength(129);
    expect(
      Object.values(youdaoErrorTexts).every((t) => typeof t === 'string' && t.length > 0),
    ).toBe(true);
  });

  // The codes a text recognition meets most, with the texts users see, word for word.
  it.each([
    [101, '缺少必填的参数'],
    [108, '应用ID无效，注册账号，登录后台创建应用和实例并完成绑定，可获得应用ID和应用密钥等信息'],
    [202, '签名检验失败'],
    [206, '因为时间戳无效导致签名校验失败'],
    [207, '重放请求'],
    [303, '服务端的其它异常'],
    [401, '账户已经欠费停'],
    [411, '访问频率受限,请稍后访问'],
    [412, '长请求过于频繁，请稍后访问'],
    [1001, '无效的OCR类型'],
    [1002, '不支持的OCR image类型'],
    [1003, '不支持的OCR Language类型'],
    [1004, '识别图片过大'],
    [1201, '图片base64解密失败'],
    [1301, 'OCR段落识别失败'],
    [1411, '访问频率受限'],
    [1412, '超过最大识别字节数'],
    [13003, '表格识别图片过大'],
    [13301, '表格识别失败'],
  ])('code %i reads %s', (code, text) => {
    expect(thrown(() => parseYoudao({ errorCode: String(code) }))).toBe(text);
  });

  it('formats regions into records, the last line of each region ending a paragraph', () => {
    const vline = (n, lang) => ({
      boundingBox: '10,20,110,20,110,50,10,50',
      text: `l${n}`,
      ...(lang ? { lang } : {}),
    });
    const result = parseYoudao({
      errorCode: '0',
      Result: {
        regions: [
          { lines: [vline(1, 'en'), vline(2), vline(3)] },
          { lines: [vline(4), vline(5, 'zh')] },
        ],
      },
    });
    const { result: lines, hash } = formatYoudao({ result, hash: 'h' });
    expect(hash).toBe('h');
    expect(lines.map((l) => [l.words, l.break, l.lang])).toEqual([
      ['l1', undefined, 'en'],
      ['l2', undefined, undefined],
      ['l3', true, undefined],
      ['l4', undefined, undefined],
      ['l5', true, 'zh'],
    ]);
    expect(lines[0]).toEqual({ words: 'l1', lang: 'en', ...BOX_10_20 });
    expect('separator' in lines[0] || 'break' in lines[0]).toBe(false);
  });

  it('measures the edges of a slanted box and leaves out a missing hash', () => {
    const out = formatYoudao({
      result: { regions: [{ lines: [{ boundingBox: '0,0,30,40,22,46,-8,6', text: 't' }] }] },
    });
    expect(out.result[0].location).toEqual({ left: 0, top: 0, width: 50, height: 10 });
    expect('hash' in out).toBe(false);
    expect(formatYoudao({ result: { regions: [] } })).toEqual({ result: [] });
  });

  it.each([
    ['no regions', {}],
    [
      'a box of seven numbers',
      { regions: [{ lines: [{ boundingBox: '1,2,3,4,5,6,7', text: 'a' }] }] },
    ],
    [
      'a box with a word in it',
      { regions: [{ lines: [{ boundingBox: '1,2,3,4,5,6,7,x', text: 'a' }] }] },
    ],
    [
      'a good line, then a bad one',
      { regions: [{ lines: [{ boundingBox: '1,2,3,4,5,6,7,8', text: 'a' }, { text: 'b' }] }] },
    ],
  ])('fails on %s with no partial list', (_, result) => {
    expect(thrown(() => formatYoudao({ result }))).toBe(MALFORMED_REPLY_TEXT);
  });
});

describe('xunfei text', () => {
  const reply = (document, code = 0) => ({
    header: { code },
    payload: { recognizeDocumentRes: { text: utf8Base64(document) } },
  });

  it('sets the image inside a copy of the grant parameters', () => {
    const params = { header: { app_id: 'a' }, payload: { image: { encoding: 'jpg', image: '' } } };
    expect(JSON.parse(xunfeiTextRequestBody(params, 'QUJD')).payload.image).toEqual({
      encoding: 'jpg',
      image: 'QUJD',
    });
    expect(params.payload.image.image).toBe('');
    expect(thrown(() => xunfeiTextRequestBody({ payload: {} }, 'x'))).toBe(MALFORMED_REPLY_TEXT);
  });

  it('decodes a UTF-8 document and formats its lines', () => {
    const document = parseXunfeiText(
      reply({
        lines: [{ position: [10, 20, 110, 20, 110, 50, 10, 50], text: '中文识别' }],
        other: 1,
      }),
    );
    const { result } = formatXunfeiText({ result: document });
    expect(result).toEqual([{ words: '中文识别', ...BOX_10_20 }]);
    expect(formatXunfeiText({ result: parseXunfeiText(reply({})) })).toEqual({ result: [] });
  });

  it.each([
    ['an engine code', reply({}, 10222), '上传数据超过最大限制'],
    ['an unknown code', reply({}, 1), '未知错误'],
    ['a code as text', reply({}, '0'), '未知错误'],
    ['no payload', { header: { code: 0 } }, MALFORMED_REPLY_TEXT],
    [
      'Base64 that does not decode',
      { header: { code: 0 }, payload: { recognizeDocumentRes: { text: '@@' } } },
      MALFORMED_REPLY_TEXT,
    ],
    [
      'bytes that are not UTF-8',
      { header: { code: 0 }, payload: { recognizeDocumentRes: { text: btoa('\xff\xfe') } } },
      MALFORMED_REPLY_TEXT,
    ],
    [
      'text that is not JSON',
      { header: { code: 0 }, payload: { recognizeDocumentRes: { text: btoa('{no') } } },
      MALFORMED_REPLY_TEXT,
    ],
  ])('parse fails on %s', (_, body, message) => {
    expect(thrown(() => parseXunfeiText(body))).toBe(message);
  });

  it('fails on a position of fewer than eight numbers', () => {
    const result = {
      lines: [
        { position: [1, 2, 3, 4, 5, 6, 7, 8], text: 'a' },
        { position: [1, 2, 3], text: 'b' },
      ],
    };
    expect(thrown(() => formatXunfeiText({ result }))).toBe(MALFORMED_REPLY_TEXT);
  });
});

describe('local', () => {
  it('turns boxes into corners on the last pixel inside', () => {
    expect(formatLocal({ result: { lines: [], size: [0, 0] } })).toEqual({ result: [] });
    const { result } = formatLocal({
      result: {
        lines: [
          {
            boundingBox: [
              [5, 7],
              [1, 1],
            ],
            text: 'i',
          },
          {
            boundingBox: [
              [0, 0],
              [10, 4],
            ],
            text: 'ab',
          },
        ],
        size: [20, 20],
      },
      hash: 'h',
    });
    expect(result[0].vertexes_location).toEqual([
      { x: 5, y: 7 },
      { x: 5, y: 7 },
      { x: 5, y: 7 },
      { x: 5, y: 7 },
    ]);
    expect(result[1]).toEqual({
      words: 'ab',
      location: { left: 0, top: 0, width: 10, height: 4 },
      vertexes_location: [
        { x: 0, y: 0 },
        { x: 9, y: 0 },
        { x: 9, y: 3 },
        { x: 0, y: 3 },
      ],
      breakReason: [],
    });
  });

  it('fails on a malformed answer', () => {
    expect(thrown(() => formatLocal({ result: { size: [1, 1] } }))).toBe(MALFORMED_REPLY_TEXT);
    expect(
      thrown(() => formatLocal({ result: { lines: [{ boundingBox: [[1, 2]], text: 'a' }] } })),
    ).toBe(MALFORMED_REPLY_TEXT);
  });
});

describe('format purity', () => {
  it('never changes the vendor result', () => {
    const result = {
      regions: [{ lines: [{ boundingBox: '1,2,3,4,5,6,7,8', text: 'a', lang: 'en' }] }],
    };
    const before = JSON.stringify(result);
    formatYoudao({ result });
    expect(JSON.stringify(result)).toBe(before);
  });
});
