import { describe, expect, it } from 'vitest';
import {
  LATEX_EMPTY_TEXT,
  checkFormulaResult,
  latexCopyText,
  latexPreviewHtml,
} from '../../recognition/latexView.js';
import { MALFORMED_REPLY_TEXT } from '../../recognition/engines/lineRecord.js';

const text = (content) => ({ type: 'text', recog: { content } });
const result = (...region) => ({ region });

function preview(res) {
  const box = document.createElement('div');
  box.innerHTML = latexPreviewHtml(res);
  return box;
}

describe('formula copy text', () => {
  it.each([
    [
      'a formula between the markers, blanks around them kept',
      result(text('Area ifly-latex-begin S = \\pi r^{2} ifly-latex-end .')),
      'Area $ S = \\pi r^{2} $ .\n',
    ],
    [
      'markup characters and "<p" byte for byte',
      result(text('ifly-latex-begin a<p, b<br>c & d </p> \\&amp; ifly-latex-end')),
      '$ a<p, b<br>c & d </p> \\&amp; $\n',
    ],
    [
      'a content over several lines as one line',
      result(text('x =\n\t1 \r\n  + 2\n')),
      'x = 1 + 2 \n',
    ],
    [
      'one line per text region, other regions and missing contents',
      result(
        text('a'),
        { type: 'figure', recog: { content: 'skip' } },
        { type: 'text' },
        text('b'),
      ),
      'a\n\nb\n',
    ],
    ['no regions', {}, ''],
  ])('%s', (_, res, copy) => {
    expect(latexCopyText(res)).toBe(copy);
  });
});

describe('formula preview', () => {
  it('renders one paragraph per text region, markers removed', () => {
    const box = preview(
      result(text('ifly-latex-begin \\frac{a}{b} ifly-latex-end'), { type: 'table' }, text('x^2')),
    );
    expect([...box.children].map((e) => e.tagName)).toEqual(['P', 'P']);
    expect(box.querySelectorAll('.katex')).toHaveLength(2);
    expect(box.querySelector('annotation').textContent).toBe(' \\frac{a}{b} ');
  });

  it('shows content KaTeX cannot parse as plain text, markup characters literal', () => {
    const content = '\\frac{<img src=x onerror=alert(1)>';
    const box = preview(result(text(content)));
    expect(box.querySelector('.katex, img')).toBeNull();
    expect(box.textContent).toBe(content);
  });

  it.each([
    ['a link', '\\href{javascript:alert(1)}{x}', 'a'],
    ['a class of its own', '\\htmlClass{evil}{x}', '.evil'],
    ['a style of its own', '\\htmlStyle{position:fixed}{x}', '[style*="fixed"]'],
  ])('does not trust the content with %s', (_, content, made) => {
    const box = preview(result(text(content)));
    expect(box.querySelector(made)).toBeNull();
  });

  it('keeps sizes and macro expansion bounded', () => {
    const huge = preview(result(text('\\rule{100000em}{1em}')));
    expect(huge.querySelector('.katex-html').innerHTML).not.toContain('100000em');
    const loop = preview(result(text('\\def\\a{\\a\\a}\\a')));
    expect(loop.querySelector('.katex')).toBeNull();
  });
});

describe('formula result check', () => {
  it.each([
    ['no region list', { region: 'x' }, MALFORMED_REPLY_TEXT],
    ['a region that is not an object', result(null), MALFORMED_REPLY_TEXT],
    ['no text region', result({ type: 'figure' }), LATEX_EMPTY_TEXT],
    [
      'only blanks and markers',
      result(text(' ifly-latex-begin \n ifly-latex-end ')),
      LATEX_EMPTY_TEXT,
    ],
  ])('refuses %s', (_, res, message) => {
    expect(() => checkFormulaResult(res)).toThrow();
    try {
      checkFormulaResult(res);
    } catch (e) {
      expect(e.message).toBe(message);
    }
  });

  it('accepts a result with one readable text region', () => {
    const res = result({ type: 'figure' }, text('x'));
    expect(checkFormulaResult(res)).toBe(res);
  });
});
