import { describe, expect, it, vi, afterEach } from 'vitest';
import {
  chunkLines,
  escapeHtml,
  exportFileName,
  formatDateTokens,
  formatYmd,
  htmlToText,
  isHttpUrl,
  randomBase36,
  randomInt,
  unescapeHtml,
} from '../../recognition/webUtils.js';

afterEach(() => vi.restoreAllMocks());

describe('formatDateTokens', () => {
  const local = new Date(2022, 11, 5, 7, 8, 9); // Monday

  it.each([
    ['{y}-{m}-{d} {h}:{i}:{s}', '2022-12-05 07:08:09'],
    ['{yyyy}{mm}{dd}_{f}', '20221205_{f}'],
    ['周{a}', '周一'],
    ['plain', 'plain'],
  ])('%s', (template, expected) => {
    expect(formatDateTokens(local, template)).toBe(expected);
  });

  it('uses the default template and answers nothing without arguments', () => {
    expect(formatDateTokens(local)).toBe('2022-12-05 07:08:09');
    expect(formatDateTokens()).toBeNull();
  });

  it('reads ten digits as seconds, thirteen as milliseconds, digit text as a number', () => {
    const ms = local.getTime();
    const secs = Math.floor(ms / 1000);
    expect(formatDateTokens(secs, '{h}{i}{s}')).toBe('070809');
    expect(formatDateTokens(ms, '{h}{i}{s}')).toBe('070809');
    expect(formatDateTokens(String(secs), '{d}')).toBe('05');
    // Ten characters, but nine digits: milliseconds, a day after the epoch.
    expect(formatDateTokens(86400000.5, '{y}')).toBe('1970');
  });

  it('writes 0 for the values of an invalid time', () => {
    expect(formatDateTokens('not a date', '{y}-{m}|{a}|')).toBe('0-0||');
  });
});

describe('HTML escaping', () => {
  it('escapes the five characters and comes back', () => {
    const text = `<a href="x">Tom & Jerry's</a>`;
    expect(escapeHtml(text)).toBe('&lt;a href=&quot;x&quot;&gt;Tom &amp; Jerry&#039;s&lt;/a&gt;');
    expect(unescapeHtml(escapeHtml(text))).toBe(text);
    expect(escapeHtml(42)).toBe('42');
  });

  it('knows le and ge and drops every other entity', () => {
    expect(unescapeHtml('a&nbsp;b &lt;c&le;d&ge;e &copy;')).toBe('ab <c≤d≥e ');
  });
});

describe('isHttpUrl', () => {
  it.each([
    ['https://example.com/a.png', true],
    ['HTTP://EXAMPLE.COM', true],
    ['http://a', false],
    ['http://ab', true],
    ['ftp://example.com', false],
    ['http://.example.com', false],
    ['http://exa mple.com', false],
    [' https://example.com', false],
    ['https://example.com/\nmore', false],
  ])('%j → %s', (text, expected) => {
    expect(isHttpUrl(text)).toBe(expected);
  });
});

describe('htmlToText', () => {
  it('drops tags, decodes entities and keeps line feeds', () => {
    expect(htmlToText('one &amp; <b>two</b>\nthree')).toBe('one & two\nthree');
  });
});

describe('chunkLines', () => {
  const b64 = (n) => 'A'.repeat(n);

  it.each([
    [76, 78],
    [77, 81],
    [152, 156],
  ])('%i characters give %i', (n, length) => {
    const out = chunkLines(b64(n));
    expect(out).toHaveLength(length);
    expect(out.endsWith('\r\n')).toBe(true);
    expect(
      out
        .split('\r\n')
        .slice(0, -1)
        .every((line) => line.length <= 76),
    ).toBe(true);
  });

  it('takes defaults for missing or zero arguments and refuses widths below 1', () => {
    expect(chunkLines('')).toBe('');
    expect(chunkLines('abcde', 2, '|')).toBe('ab|cd|e|');
    expect(chunkLines('abc', 0)).toBe('abc\r\n');
    expect(chunkLines('abc', 'wide', '')).toBe('abc\r\n');
    expect(chunkLines('abc', -1)).toBe(false);
  });
});

describe('exportFileName and formatYmd', () => {
  it('formats the example name and keeps $ patterns of the base name literal', () => {
    const day = new Date(2022, 11, 5, 10, 0, 0);
    expect(exportFileName('{y}{m}{d}_{f}', 'scan', 'txt', day)).toBe('20221205_scan.txt');
    expect(exportFileName('{f}-{f}', "$&$'", 'docx', day)).toBe("$&$'-$&$'.docx");
    expect(formatYmd(day)).toBe('2022-12-05');
  });
});

describe('random helpers', () => {
  it('draws both ends of the range', () => {
    vi.spyOn(Math, 'random').mockReturnValueOnce(0).mockReturnValueOnce(0.9999999);
    expect([randomInt(3, 5), randomInt(3, 5)]).toEqual([3, 5]);
  });

  it('gives exactly the asked number of base-36 digits, even from a short fraction', () => {
    vi.spyOn(Math, 'random').mockReturnValueOnce(0.5).mockReturnValue(0.123456789);
    const tail = randomBase36(8);
    expect(tail).toMatch(/^[0-9a-z]{8}$/);
  });
});
