import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeShell, flushPromises, FAKE_DEVICE } from '@shell/fake/index.js';
import apiClient from '@/api/apiClient.js';
import { isOwnApiUrl } from '@/api/ownApi.js';
import { signText, signBatchNew } from '@/api/signApi.js';
import { uiStore } from '@/store/index.js';
import { serviceBaseUrl } from '@/config/index.js';

const BASE = 'https://api.vostrel.invalid/api/';
const enc = (text) => btoa(unescape(encodeURIComponent(text)));

let fake;
let replies;
beforeEach(() => {
  fake = installFakeShell({ label: 'settings', settings: { token: 'tok-1' } });
  replies = [];
  fake.handle('plugin:http|fetch', (args) => {
    const next = replies.shift() || { status: 200, body: '{"code":1,"msg":"","data":{}}' };
    if (next.fail) throw next.fail;
    return { status: next.status, headers: {}, url: args.url, data: enc(next.body ?? '') };
  });
  vi.spyOn(console, 'log').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
  vi.spyOn(console, 'warn').mockImplementation(() => {});
});
afterEach(() => {
  fake.uninstall();
  vi.restoreAllMocks();
});

const sent = () => fake.callsOf('plugin:http|fetch');

describe('isOwnApiUrl', () => {
  const dev = { devBuild: true, api: { base_api: BASE, dev_api: 'http://127.0.0.1:18080/api/' } };
  const release = {
    devBuild: false,
    api: { base_api: BASE, dev_api: 'http://127.0.0.1:18080/api/' },
  };
  it.each([
    ['user/login', release, true],
    ['/user/login', release, true],
    ['https://api.vostrel.invalid/api/sign/text', release, true],
    ['HTTPS://API.Vostrel.INVALID/api/x', release, true],
    ['https://api.vostrel.invalid:443/api/x', release, true],
    ['https://api.vostrel.invalid:8443/api/x', release, false],
    ['http://api.vostrel.invalid/api/x', release, false],
    ['https://api.vostrel.invalid.evil.example/api/x', release, false],
    ['https://api.vostrel.invalid@evil.example/api/x', release, false],
    ['https://evil.example/https://api.vostrel.invalid/', release, false],
    ['//evil.example/api/x', release, false],
    ['https://openapi.youdao.com/ocrapi', release, false],
    ['http://127.0.0.1:18080/api/user/check', release, false],
    ['http://127.0.0.1:18080/api/user/check', dev, true],
    ['HTTP://127.0.0.1:18080/other', dev, true],
    ['http://127.0.0.1:18081/api/', dev, false],
    ['data:text/plain,hi', release, false],
  ])('%s (dev build %#) → %s', (url, c, own) => {
    expect(isOwnApiUrl(url, c)).toBe(own);
  });
});

describe('requests to the remote service', () => {
  it('sends a signed body: own members, token, stamp, nonce, device members and sign, all as text', async () => {
    await signText({ base64: 'abc...xyz', extra: undefined });
    await signBatchNew({ batchId: 'b', batchCount: 3 });
    const [text, batch] = sent();
    expect(text.url).toBe(`${serviceBaseUrl()}sign/text`);
    expect(text.method).toBe('POST');
    expect(text.body.type).toBe('Json');
    expect(Object.keys(text.body.payload).sort()).toEqual(
      ['base64', 'token', 'timestamp', 'nonce', 'sign', ...Object.keys(FAKE_DEVICE)].sort(),
    );
    expect(Object.keys(FAKE_DEVICE)).toHaveLength(14);
    expect(text.body.payload.token).toBe('tok-1');
    expect(Object.values(text.body.payload).every((v) => typeof v === 'string')).toBe(true);
    expect(batch.body.payload.batchCount).toBe('3');
  });

  it('overwrites a token member of the body and signs an empty body as the token alone', async () => {
    await apiClient.post('user/login', { token: 'forged' });
    await apiClient.post('user/check');
    const signed = fake.callsOf('make_signature').map((a) => JSON.parse(a.json));
    expect(signed).toEqual([{ token: 'tok-1' }, { token: 'tok-1' }]);
  });

  it('rejects when signing fails, and sends nothing', async () => {
    fake.handle('make_signature', () => {
      throw 'no device';
    });
    await expect(apiClient.post('user/check')).rejects.toBe('no device');
    expect(sent()).toHaveLength(0);
  });

  it.each([
    ['an empty body', { status: 200, body: '' }, 'error'],
    ['a body that is not JSON', { status: 200, body: '<html>' }, 'error'],
  ])('rejects %s with "error"', async (_, reply, expected) => {
    replies.push(reply);
    await expect(apiClient.post('user/check')).rejects.toBe(expected);
  });

  it('turns code 2 into the signature refusal and leaves codes 0 and 3 to the callers', async () => {
    replies.push({ status: 200, body: '{"code":2,"msg":"bad"}' });
    await expect(apiClient.post('sign/text', {})).rejects.toMatchObject({
      name: 'CustomErr',
      message: '接口签名错误',
    });
    replies.push({ status: 200, body: '{"code":0,"msg":"no","data":{"reason":"limited"}}' });
    await expect(apiClient.post('sign/text', {})).resolves.toEqual({
      code: 0,
      msg: 'no',
      data: { reason: 'limited' },
    });
    replies.push({ status: 200, body: '{"code":3,"msg":"again"}' });
    await expect(apiClient.post('user/launch', {})).resolves.toMatchObject({ code: 3 });
  });

  it('logs method, address, status and code but no body, token or password', async () => {
    replies.push({ status: 200, body: '{"code":1,"msg":"","data":{"token":"secret-token"}}' });
    await apiClient.post('user/login', { username: 'u', password: 'hunter2' });
    replies.push({ status: 500, body: '{"password":"hunter2"}' });
    await apiClient.post('user/login', { username: 'u', password: 'hunter2' }).catch(() => {});
    const logged = JSON.stringify([console.log.mock.calls, console.error.mock.calls]);
    expect(logged).toContain('user/login');
    expect(logged).toContain('500');
    for (const secret of ['hunter2', 'secret-token', 'tok-1']) expect(logged).not.toContain(secret);
  });
});

describe('requests to other addresses', () => {
  const ENGINE = 'https://openapi.youdao.com/ocrapi';

  it('go out unchanged and resolve with the whole response, even with an engine code 2', async () => {
    replies.push({ status: 200, body: '{"code":2}' });
    const res = await apiClient.post(ENGINE, { img: 'x' }, { headers: { 'X-A': '1' } });
    expect(res.status).toBe(200);
    expect(res.statusText).toBe('OK');
    expect(res.data).toEqual({ code: 2 });
    const [req] = sent();
    expect(req.url).toBe(ENGINE);
    expect(req.body).toEqual({ type: 'Json', payload: { img: 'x' } });
    expect(req.headers['X-A']).toBe('1');
    expect(fake.callsOf('make_signature')).toHaveLength(0);
  });

  it('sends form data as form fields, plain text as text and bytes as Base64', async () => {
    const form = new FormData();
    form.append('q', 'img');
    await apiClient.post(ENGINE, form);
    await apiClient.post(ENGINE, 'a=b', { headers: { 'Content-Type': 'text/plain' } });
    await apiClient.post(ENGINE, 'null', { headers: { 'Content-Type': 'text/plain' } });
    await apiClient.post(ENGINE, new TextEncoder().encode('hi').buffer);
    await apiClient.post(ENGINE, new Blob(['hi']));
    expect(sent().map((r) => r.body)).toEqual([
      { type: 'Form', payload: { q: 'img' } },
      { type: 'Text', payload: 'a=b' },
      { type: 'Text', payload: 'null' },
      { type: 'Bytes', payload: 'aGk=' },
      { type: 'Bytes', payload: 'aGk=' },
    ]);
  });

  it('maps an engine error header to its fixed text', async () => {
    replies.push({
      status: 400,
      body: '{"header":{"message":"bad request, code=1 then code=10313"}}',
    });
    await expect(apiClient.post(ENGINE, {})).rejects.toBe('appid不合法');
    replies.push({ status: 400, body: '{"header":{"message":"code=99999"}}' });
    await expect(apiClient.post(ENGINE, {})).rejects.toMatchObject({
      message: 'Request failed with status code 400',
    });
  });

  it('rejects a status outside 200-299 with the status in the text', async () => {
    replies.push({ status: 302, body: '' });
    await expect(apiClient.get(ENGINE)).rejects.toMatchObject({
      message: 'Request failed with status code 302',
      response: { status: 302 },
    });
  });

  it('hands back the body as the response type asks', async () => {
    const get = async (responseType, body = 'hi') => {
      replies.push({ status: 200, body });
      return (await apiClient.get(ENGINE, { responseType })).data;
    };
    expect(await get('text')).toBe('hi');
    expect(await get(undefined, '[1]')).toEqual([1]);
    expect(await get('json', 'hi')).toBeUndefined();
    expect(new Uint8Array(await get('arraybuffer'))).toEqual(new Uint8Array([104, 105]));
    const blob = await get('blob');
    expect(blob.type).toBe('application/octet-stream');
    expect(await get('text', '')).toBeUndefined();
  });
});

describe('timeouts', () => {
  it.each([
    [60000, 60, null],
    [1500, 2, 'Timeout of 1500ms rounded to 2000ms'],
    [2499, 2, 'Timeout of 2499ms rounded to 2000ms'],
    [300, 1, 'Timeout of 300ms rounded to 1000ms'],
  ])('%d ms is sent as %d s', async (ms, secs, warning) => {
    await apiClient.get('https://x.example/', { timeout: ms });
    expect(sent()[0].timeout).toEqual({ secs, nanos: 0 });
    if (warning) expect(console.warn).toHaveBeenCalledWith(warning);
    else expect(console.warn).not.toHaveBeenCalled();
  });

  it.each([
    'failed to execute API: Network Error: Io Error: timed out',
    'failed to execute API: Network Error: Io Error: connection timed out',
  ])('maps the native failure "%s" to the timeout error', async (text) => {
    replies.push({ fail: text });
    await expect(apiClient.get('https://x.example/', { timeout: 1500 })).rejects.toMatchObject({
      message: 'timeout of 2000ms exceeded',
      code: 'ECONNABORTED',
    });
  });

  it('passes any other native failure on unchanged', async () => {
    replies.push({ fail: 'failed to execute API: dns error' });
    await expect(apiClient.get('https://x.example/')).rejects.toBe(
      'failed to execute API: dns error',
    );
  });
});

describe('the check flag is per window', () => {
  it('is not touched by requests from the settings window', async () => {
    await apiClient.post('sign/text', {});
    await flushPromises();
    expect(uiStore.state.app.isUserChecked).toBe(false);
  });
});
