import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  baseNameOf,
  batchNonce,
  fitRect,
  isOverLimit,
  pdfPageName,
  planSet,
  submitForm,
} from '@/components/batch/index.js';
import { copyTextOf, paragraphHtml, allParagraphsHtml } from '@/pages/image-ocr/textResult.js';
import { textToBase64 } from '@/recognition/textExport.js';

afterEach(() => vi.restoreAllMocks());

const TYPES = ['image/png', 'image/jpeg', 'application/pdf'];
const file = (name, type) => ({ name, type });

describe('adding a set', () => {
  it.each([
    ['25 listed + 30 chosen', 25, 30, true],
    ['25 listed + 25 chosen', 25, 25, false],
    ['50 listed + 1', 50, 1, true],
    ['no limit', 500, 1, false, 0],
  ])('%s: over the limit %s', (_, listed, adding, over, limit = 50) => {
    expect(isOverLimit(listed, adding, limit)).toBe(over);
  });

  it('counts every dropped file against the limit, then skips the types it does not take', () => {
    const set = [
      file('a.png', 'image/png'),
      file('notes.txt', 'text/plain'),
      file('b.jpg', 'image/jpeg'),
    ];
    expect(planSet(set, { listed: 48, fileTypes: TYPES, pdf: true }).overLimit).toBe(true);
    const plan = planSet(set, { listed: 40, fileTypes: TYPES, pdf: true });
    expect(plan.take.map((e) => e.name)).toEqual(['a.png', 'b.jpg']);
    expect(plan.skipped.map((e) => e.name)).toEqual(['notes.txt']);
  });

  it.each([
    [
      'dropped images and two PDFs',
      [
        file('a.png', 'image/png'),
        file('x.pdf', 'application/pdf'),
        file('y.pdf', 'application/pdf'),
      ],
      ['x.pdf'],
      true,
    ],
    [
      'chosen paths judged by name',
      [{ name: '/h/a.png' }, { name: '/h/R.PDF' }],
      ['/h/R.PDF'],
      true,
    ],
    ['a PDF alone', [file('x.pdf', 'application/pdf')], ['x.pdf'], false],
  ])('a set holding a PDF imports only its first PDF: %s', (_, set, taken, told) => {
    // 49 listed: the PDF replaces the list, so the limit does not refuse it.
    const plan = planSet(set, { listed: 49, fileTypes: TYPES, pdf: true });
    expect(plan.take.map((e) => e.name)).toEqual(taken);
    expect(plan.pdfOnly).toBe(told);
    expect(plan.overLimit).toBe(false);
  });

  it('leaves PDFs to the type rule on pages that do not import them', () => {
    const plan = planSet([file('x.pdf', 'application/pdf'), file('a.png', 'image/png')], {
      listed: 0,
      fileTypes: ['image/png'],
    });
    expect(plan.take.map((e) => e.name)).toEqual(['a.png']);
    expect(plan.skipped.map((e) => e.name)).toEqual(['x.pdf']);
  });
});

describe('the submit button', () => {
  const r = (status, isSuccess = false) => ({ status, isSuccess });
  it.each([
    ['an empty list', [], 'submit'],
    ['pending records', [r('pending'), r('solved', true)], 'submit'],
    ['a failed record', [r('solved', false), r('solved', true)], 'submit'],
    ['one still processing', [r('processing'), r('solved', true)], 'processing'],
    ['every record successful', [r('solved', true), r('solved', true)], 'result'],
  ])('%s → %s', (_, records, form) => {
    expect(submitForm(records)).toBe(form);
  });
});

describe('names', () => {
  it.each([
    ['a.b.pdf', ['a_b_1.png', 'a_b_2.png', 'a_b_3.png']],
    ['report.pdf', ['report_1.png', 'report_2.png', 'report_3.png']],
    ['scan', ['scan_1.png', 'scan_2.png', 'scan_3.png']],
  ])('pages of %s', (name, pages) => {
    expect([1, 2, 3].map((n) => pdfPageName(name, n))).toEqual(pages);
  });

  it.each([
    ['scan.jpg', 'scan'],
    ['a.b.png', 'a.b'],
    ['scan', 'scan'],
    ['.hidden', ''],
  ])('export base name of %s is "%s"', (name, base) => {
    expect(baseNameOf(name)).toBe(base);
  });
});

describe('the batch nonce', () => {
  it.each([
    [true, /^[a-n][0-9a-z]{8}$/],
    [false, /^[o-z][0-9a-z]{8}$/],
  ])('from a PDF %s: one letter and always 8 characters', (fromPdf, shape) => {
    for (let i = 0; i < 200; i += 1) expect(batchNonce(fromPdf)).toMatch(shape);
  });

  it('keeps 8 characters when a random fraction has few base-36 digits', () => {
    // 0.5 is "0.i" in base 36: one digit only.
    vi.spyOn(Math, 'random').mockReturnValue(0.5);
    expect(batchNonce(false)).toHaveLength(9);
  });
});

describe('fitting the crop box after a turn', () => {
  it.each([
    [0, { zoom: 0.5, left: 0, top: 50, width: 400, height: 200 }],
    [90, { zoom: 0.375, left: 125, top: 0, width: 150, height: 300 }],
    [-270, { zoom: 0.375, left: 125, top: 0, width: 150, height: 300 }],
    [180, { zoom: 0.5, left: 0, top: 50, width: 400, height: 200 }],
  ])('turned by %s', (rotation, rect) => {
    expect(fitRect({ width: 800, height: 400 }, { width: 400, height: 300 }, rotation)).toEqual(
      rect,
    );
  });
});

describe('the text page result', () => {
  const line = (words, extra = {}) => ({
    words,
    location: { left: 0, top: 0, width: 100, height: 20 },
    ...extra,
  });

  it.each([
    ['two paragraphs', '<p>p1</p><p>p2</p>', 'p1\np2\n'],
    ['an empty last paragraph', '<p>p1</p><p>p2</p><p><br></p>', 'p1\np2\n\n\n'],
    ['entities decoded, tags dropped', '<p>a &amp; b &lt;c&gt; <b>d</b></p>', 'a & b <c> d\n'],
    [
      'a script is text, not run',
      '<p>&lt;img src=x onerror=alert(1)&gt;</p>',
      '<img src=x onerror=alert(1)>\n',
    ],
  ])('copies %s byte for byte', (_, html, text) => {
    expect(copyTextOf(html)).toBe(text);
  });

  it('writes the copy text as UTF-8 without a byte-order mark or carriage returns', () => {
    const bytes = atob(textToBase64(copyTextOf('<p>中文</p><p>x</p>')));
    expect(bytes.charCodeAt(0)).not.toBe(0xef);
    expect(bytes).not.toContain('\r');
    expect(new TextDecoder().decode(Uint8Array.from(bytes, (c) => c.charCodeAt(0)))).toBe(
      '中文\nx\n',
    );
  });

  it('composes a record as paragraphs, escaped, and nothing for an unsuccessful one', () => {
    const record = {
      isSuccess: true,
      result: [line('Hello <world>', { break: false, lang: 'en' }), line('again', { lang: 'en' })],
    };
    const html = paragraphHtml(record);
    expect(html.startsWith('<p>Hello &lt;world&gt;')).toBe(true);
    expect(html.endsWith('</p>')).toBe(true);
    expect(paragraphHtml({ isSuccess: false, result: [line('x')] })).toBe('');
    expect(allParagraphsHtml([record, { isSuccess: false }])).toBe(`${html}<br name="page-break">`);
  });
});
