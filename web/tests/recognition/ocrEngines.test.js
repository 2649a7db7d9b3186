import { beforeEach, describe, expect, it, vi } from 'vitest';
import {
  isVendorUrl,
  parseHostList,
  vendorHosts,
  DEFAULT_VENDOR_HOSTS,
} from '../../recognition/vendorHosts.js';

const posted = [];
const shell = { answer: null };
vi.mock('../../recognition/vendorHttp.js', () => ({
  postVendor: (url, body, headers) => {
    posted.push({ url, body, headers });
    return Promise.resolve({ status: 200, data: {} });
  },
}));
vi.mock('@shell/core.js', () => ({ invoke: (cmd, args) => shell.answer(cmd, args) }));

const {
  ocrEngines,
  engineFor,
  imageFingerprint,
  recognizeOffline,
  UNKNOWN_ENGINE_TEXT,
  UNTRUSTED_URL_TEXT,
} = await import('../../recognition/ocrEngines.js');

describe('vendor hosts', () => {
  const hosts = ['openapi.youdao.com', '127.0.0.1'];

  it('reads the build list, falling back to the vendors own hosts', () => {
    expect(vendorHosts(' A.example , b.example,,')).toEqual(['a.example', 'b.example']);
    expect(vendorHosts('')).toEqual([...DEFAULT_VENDOR_HOSTS]);
    expect(parseHostList(undefined)).toEqual([]);
  });

  it.each([
    ['https://openapi.youdao.com/ocrapi', false, true],
    ['HTTPS://OpenAPI.youdao.com:443/ocrapi', false, true],
    ['http://openapi.youdao.com/ocrapi', false, false],
    ['https://openapi.youdao.com.evil.example/ocrapi', false, false],
    ['https://evil.example/openapi.youdao.com', false, false],
    ['https://openapi.youdao.com@evil.example/', false, false],
    ['https://user:pw@openapi.youdao.com/', false, false],
    ['http://127.0.0.1:18090/ocrapi', false, false],
    ['http://127.0.0.1:18090/ocrapi', true, true],
    ['ftp://openapi.youdao.com/', true, false],
    ['not a url', true, false],
  ])('%s (loopback http %s) → %s', (url, allowLoopbackHttp, expected) => {
    expect(isVendorUrl(url, { hosts, allowLoopbackHttp })).toBe(expected);
  });
});

describe('engine table', () => {
  beforeEach(() => (posted.length = 0));

  it('offers the operations of each kind', () => {
    const ops = (entry) =>
      ['request', 'parse', 'format'].filter((op) => typeof entry[op] === 'function');
    expect({
      youdao: ops(ocrEngines.text.youdao),
      xunfei: ops(ocrEngines.text.xunfei),
      local: ops(ocrEngines.text.local),
      tencent: ops(ocrEngines.table.tencent),
      latex: ops(ocrEngines.latex.xunfei),
    }).toEqual({
      youdao: ['request', 'parse', 'format'],
      xunfei: ['request', 'parse', 'format'],
      local: ['format'],
      tencent: ['request', 'parse'],
      latex: ['request', 'parse'],
    });
  });

  it('fingerprints an image for the text grant', () => {
    expect(imageFingerprint('a'.repeat(20))).toBe('a'.repeat(20));
    expect(imageFingerprint('0123456789' + 'x' + 'abcdefghij')).toBe('012345678921abcdefghij');
  });

  it('refuses an engine key the row lacks', () => {
    for (const [kind, key] of [
      ['text', 'baidu'],
      ['text', 'toString'],
      ['table', 'youdao'],
      ['nope', 'youdao'],
    ]) {
      expect(() => engineFor(kind, key)).toThrow(
        expect.objectContaining({ name: 'CustomErr', message: UNKNOWN_ENGINE_TEXT }),
      );
    }
    expect(engineFor('text', 'youdao')).toBe(ocrEngines.text.youdao);
  });

  it('posts a text image to the granted vendor address with the form body', async () => {
    await ocrEngines.text.youdao.request(
      { engine: 'youdao', url: 'https://openapi.youdao.com/ocrapi', params: { appKey: 'k' } },
      'a+b',
    );
    expect(posted).toEqual([
      {
        url: 'https://openapi.youdao.com/ocrapi',
        body: 'appKey=k&img=a%2Bb',
        headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
      },
    ]);
  });

  it('sends nothing when the grant points anywhere but a vendor host', async () => {
    const grants = [
      [ocrEngines.text.youdao, [{ url: 'https://collector.example/ocr', params: {} }, 'x']],
      [
        ocrEngines.text.xunfei,
        [{ url: 'http://api.xf-yun.com/v1', params: { payload: { image: {} } } }, 'x'],
      ],
      [
        ocrEngines.table.tencent,
        [{ url: 'https://ocr.tencentcloudapi.com.example/', params: { signature: 's' } }, 'x', {}],
      ],
      [ocrEngines.latex.xunfei, [{ headers: {} }, {}]],
    ];
    for (const [entry, args] of grants) {
      await expect(entry.request(...args)).rejects.toMatchObject({
        name: 'CustomErr',
        message: UNTRUSTED_URL_TEXT,
      });
    }
    expect(posted).toEqual([]);
  });

  it('recognises offline through the native command', async () => {
    shell.answer = (cmd, args) => {
      expect([cmd, args]).toEqual([
        'local_ocr',
        { lang: 'fr-FR', dataurl: 'data:image/png;base64,AA' },
      ]);
      return Promise.resolve(
        '{"lines":[{"boundingBox":[[1,2],[3,4]],"text":"bonjour"}],"size":[9,9]}',
      );
    };
    const { result } = await recognizeOffline('data:image/png;base64,AA', 'fr-FR');
    expect(result.map((l) => l.words)).toEqual(['bonjour']);
    shell.answer = () => Promise.resolve('not json');
    await expect(recognizeOffline('data:image/png;base64,AA', 'fr-FR')).rejects.toMatchObject({
      name: 'CustomErr',
    });
  });
});
