import { describe, expect, it } from 'vitest';
import {
  RunBoard,
  exportBaseName,
  htmlImageSource,
  pastedImageName,
  pastedTextSource,
  rotatedDegrees,
  zoomedScale,
} from '@/pages/quick/quickRules.js';
import { textFromEditorHtml, textPreviewHtml } from '@/recognition/resultText.js';

const STAMP = '[0-9]{8}_[0-9]{6}_[0-9a-z]{8}';

describe('what a paste brings in', () => {
  const png = 'data:image/png;base64,iVBORw0KGgo=';

  it.each([
    ['https://example.com/pics/a.png', { url: 'https://example.com/pics/a.png' }],
    ['HTTP://example.com/a', { url: 'HTTP://example.com/a' }],
    ['hello world', null],
    ['ftp://example.com/a.png', null],
    ['data:image/svg+xml;base64,PHN2Zz4=', null],
    ['data:image/png;base64,"x', null],
  ])('plain text %s', (text, expected) => {
    expect(pastedTextSource(text, 'paste_plain')).toEqual(expected);
  });

  it('an image data URL is an item named with the prefix and its type', () => {
    const { item } = pastedTextSource(png, 'paste_plain');
    expect(item.dataUrl).toBe(png);
    expect(item.name).toMatch(new RegExp(`^paste_plain_${STAMP}\\.png$`));
  });

  it.each([
    ['<p>x</p><IMG alt="a" SRC="https://e.com/a.png?x=1&amp;y=2">', 'https://e.com/a.png?x=1&y=2'],
    ["<img src='data:image/png;base64,AA=='/>", 'data:image/png;base64,AA=='],
    ['<img src=https://e.com/b.png>', 'https://e.com/b.png'],
    ['<img alt="no source">', null],
    ['<p>no image</p>', null],
    ['<img src="https://e.com/1.png"><img src="https://e.com/2.png">', 'https://e.com/1.png'],
  ])('HTML %s → %s', (html, expected) => {
    expect(htmlImageSource(html)).toBe(expected);
  });

  it.each([
    ['shot.jpeg', 'jpeg'],
    ['archive.tar.gz', 'gz'],
    ['noextension', 'noextension'],
    ['', 'png'],
  ])('a pasted file %s keeps the extension %s', (name, extension) => {
    expect(pastedImageName(name)).toMatch(new RegExp(`^paste_image_${STAMP}\\.${extension}$`));
  });
});

describe('the export base name', () => {
  it.each([
    ['scan.png', 'scan'],
    ['my.scan.jpeg', 'my.scan'],
    // A name without "." exports under its whole name.
    ['screenshot', 'screenshot'],
    ['', ''],
  ])('%s → %s', (name, base) => {
    expect(exportBaseName(name)).toBe(base);
  });
});

describe('zoom and rotation', () => {
  it('zooming out stops at about 0.2, zooming in has no limit', () => {
    let scale = 1;
    for (let i = 0; i < 20; i += 1) scale = zoomedScale(scale, -0.1);
    expect(scale).toBeCloseTo(0.2, 9);
    expect(zoomedScale(scale, 0.1)).toBeCloseTo(0.3, 9);
    for (let i = 0; i < 100; i += 1) scale = zoomedScale(scale, 0.1);
    expect(scale).toBeCloseTo(10.2, 9);
  });

  it('rotation keeps its sign and four quarter turns come back to 0', () => {
    let right = 0;
    let left = 0;
    const lefts = [];
    for (let i = 0; i < 4; i += 1) {
      right = rotatedDegrees(right, 90);
      left = rotatedDegrees(left, -90);
      lefts.push(left);
    }
    expect(right).toBe(0);
    expect(lefts).toEqual([-90, -180, -270, -0]);
    expect(rotatedDegrees(-90, 180)).toBe(90);
  });
});

describe('runs that overlap', () => {
  it('the newest run that showed its image owns the view; a run that showed nothing yet does not lose it', () => {
    const board = new RunBoard();
    const first = board.start();
    expect(board.show(first)).toBe(true);
    const second = board.start();
    // The second image fails before it is shown: the first keeps the view.
    expect(board.isCurrent(first)).toBe(true);
    expect(board.isCurrent(second)).toBe(true);
    const third = board.start();
    expect(board.show(third)).toBe(true);
    expect(board.isCurrent(first)).toBe(false);
    expect(board.show(second)).toBe(false);
    expect([board.end(), board.end(), board.end()]).toEqual([false, false, true]);
  });
});

describe('text preview and copy text', () => {
  const line = (words, extra = {}) => ({ words, ...extra });

  it.each([
    ['break absent', [line('a'), line('b')], '<p>a</p><p>b</p><p></p>', 'a\nb\n\n'],
    [
      'break true and false',
      [line('a', { break: false, separator: ' ' }), line('b', { break: true }), line('c')],
      '<p>a b</p><p>c</p><p></p>',
      'a b\nc\n\n',
    ],
    [
      'wide text joins without a blank',
      [
        line('你好', { break: false, separator: '' }),
        line('世界', { break: false, separator: '' }),
      ],
      '<p>你好世界</p>',
      '你好世界\n',
    ],
    [
      'markup in the words is text',
      [line('<b>&"\'')],
      '<p>&lt;b&gt;&amp;&quot;&#039;</p><p></p>',
      '<b>&"\'\n\n',
    ],
  ])('%s', (_, lines, html, copy) => {
    expect(textPreviewHtml(lines)).toBe(html);
    expect(textFromEditorHtml(html)).toBe(copy);
  });

  it('the copy follows what the editor holds, with its own paragraphs and breaks', () => {
    expect(textFromEditorHtml('<p class="ql-align">one</p><p><br></p><p>two &nbsp;x</p>')).toBe(
      'one\n\n\ntwo x\n',
    );
    expect(textPreviewHtml([])).toBe('');
  });
});
