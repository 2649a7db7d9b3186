import { describe, expect, it } from 'vitest';
import { redact, redactConsole } from '../../plugins/redactConsole.js';

describe('console redaction', () => {
  it.each([
    [
      'form body',
      'a=1&token=abc123&password=p%40ss&b=2',
      'a=1&token=[redacted]&password=[redacted]&b=2',
    ],
    [
      'JSON text',
      '{"user":"u","password":"p\\"w","token":"t"}',
      '{"user":"u","password":"[redacted]","token":"[redacted]"}',
    ],
    ['JSON number', '{"token":12345,"n":1}', '{"token":"[redacted]","n":1}'],
    ['other text', 'tokenizer ok, no secrets', 'tokenizer ok, no secrets'],
  ])('%s', (_, text, expected) => {
    expect(redact(text)).toBe(expected);
  });

  it('hides secret members at any depth and keeps the rest, without touching the original', () => {
    const error = new Error('request failed: token=abc');
    const failure = {
      message: 'refused',
      config: { data: 'mobile=1&password=secret', headers: { Token: 'x' } },
      response: { data: { code: 0, token: 'y' } },
      error,
    };
    failure.self = failure;
    const out = redact(failure);
    expect(out).toEqual({
      message: 'refused',
      config: { data: 'mobile=1&password=[redacted]', headers: { Token: '[redacted]' } },
      response: { data: { code: 0, token: '[redacted]' } },
      error: 'Error: request failed: token=[redacted]',
      self: '[circular]',
    });
    expect(failure.config.data).toBe('mobile=1&password=secret');
  });

  it('wraps every console method once and passes redacted arguments on', () => {
    const lines = [];
    const target = { error: (...args) => lines.push(args), log: (...args) => lines.push(args) };
    redactConsole(target);
    redactConsole(target);
    target.error('login err', { password: 'pw', user: 'u' });
    target.log('sign', 'token=abc');
    expect(lines).toEqual([
      ['login err', { password: '[redacted]', user: 'u' }],
      ['sign', 'token=[redacted]'],
    ]);
  });
});
