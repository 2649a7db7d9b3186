import { describe, expect, it } from 'vitest';
import { ParagraphComposer, REASONS, toFullWidth } from '../../recognition/paragraphComposer.js';

// One line box: left x, width in characters × 10 px, row r (rows 30 px apart, 20 px tall).
function line(words, { x = 0, row = 0, chars = words.length, ...extra } = {}) {
  const w = chars * 10;
  const y = row * 30;
  return {
    words,
    location: { left: x, top: y, width: w, height: 20 },
    vertexes_location: [
      { x, y },
      { x: x + w, y },
      { x: x + w, y: y + 20 },
      { x, y: y + 20 },
    ],
    breakReason: [],
    ...extra,
  };
}

// English lines long enough, and punctuated enough, that no whole-text rule fires; every
// character is 10 px wide, so the gap threshold is 6 × 10 = 60 px.
const TEXT = 'the quick brown fox, jumps over the lazy dog';

function compose(lines) {
  return new ParagraphComposer(lines).wordsResult;
}

function breaks(result) {
  return result.map((l) => [l.break, l.breakReason]);
}

describe('ParagraphComposer: whole text', () => {
  it('gives an empty result with every counter 0 for no lines', () => {
    const c = new ParagraphComposer([]);
    expect(c.wordsResult).toEqual([]);
    expect([
      c.textAll,
      c.sumWidth,
      c.sumWordsCount,
      c.maxLineWidth,
      c.maxLineWordsCount,
      c.avgWordWidth,
      c.sumLinesCount,
      c.paragraphCount,
    ]).toEqual(['', 0, 0, 0, 0, 0, 0, 0]);
  });

  it('keeps the engine breaks when every line has one', () => {
    const lines = [line(TEXT, { break: false }), line('short', { row: 1, break: true })];
    const c = new ParagraphComposer(lines);
    expect(breaks(c.wordsResult)).toEqual([
      [false, []],
      [true, []],
    ]);
    expect(c.paragraphCount).toBe(1);
  });

  it.each([
    [
      'no punctuation at all',
      ['the quick brown fox jumps over', 'the lazy dog and runs far away'],
      REASONS.fewSymbol,
    ],
    [
      'lines of at most 12 characters',
      ['milk, eggs.', 'bread; tea.', 'cheese, ham!'],
      REASONS.fewWords,
    ],
    [
      'lines that mostly start like a list',
      [
        '1. first item, with words',
        '(2) second item, with words',
        '3 third item, with words',
        '[4] fourth one, with words',
      ],
      REASONS.numberedAll,
    ],
  ])('%s: every line ends a paragraph', (_, texts, reason) => {
    const result = compose(texts.map((t, row) => line(t, { row })));
    expect(breaks(result)).toEqual(texts.map(() => [true, [reason]]));
  });

  it('one comma lifts the no-punctuation rule', () => {
    const result = compose([
      line('the quick brown fox jumps, over'),
      line('the lazy dog and runs far away', { row: 1 }),
    ]);
    expect(result.every((l) => !l.breakReason.includes(REASONS.fewSymbol))).toBe(true);
  });

  it('lets Chinese text have a little punctuation before it counts as too little', () => {
    // One run of punctuation in 40 characters is 0.025 ≤ 0.03.
    const han = '这是一段很长的中文文字用来测试段落合成器的行为是否正确无误这是一段很长的中文文字';
    const result = compose([
      line(`${han.slice(0, 20)}，`, { lang: 'zh' }),
      line(han.slice(0, 19), { row: 1, lang: 'zh' }),
    ]);
    expect(result[0].breakReason).toEqual([REASONS.fewSymbol]);
  });
});

describe('ParagraphComposer: language and conversion', () => {
  it('converts a Chinese line to full-width punctuation and curly quotes', () => {
    const [l] = compose([line('他说:"你好"(再见)!真的?好的,行;嗯~一-二.', { lang: 'zh' })]);
    expect(l.words).toBe('他说：“你好”（再见）！真的？好的，行；嗯～一—二.');
    expect([l.lang, l.separator]).toEqual(['cmn', '']);
  });

  it('doubles a lone ellipsis and keeps one that is already doubled', () => {
    expect(toFullWidth('等等…然后……最后…')).toBe('等等……然后……最后……');
  });

  it('maps engine languages and detects the rest', () => {
    const result = compose([
      line('短中文', {}),
      line('这是一个中文句子，用来测试语言。'),
      line('ja text', { lang: 'ja' }),
      line('안녕하세요 여러분, 반갑습니다: 네', { lang: 'ko' }),
      line('english', { lang: 'en-US' }),
      line('中文', { lang: 'zh-CHS' }),
      line('odd code', { lang: 'constructor' }),
    ]);
    expect(result.map((l) => [l.lang, l.separator])).toEqual([
      ['und', ' '],
      ['cmn', ''],
      ['jpn', ''],
      ['kor', ' '],
      ['en', ' '],
      ['en', ' '],
      ['en', ' '],
    ]);
    expect(result[3].words).toBe('안녕하세요 여러분, 반갑습니다: 네');
  });

  it('counts lengths in UTF-16 units and adds up the widths', () => {
    const c = new ParagraphComposer([
      line('𝐀bc, defghijklmno', { chars: 5 }),
      line('xy', { row: 1, chars: 2 }),
    ]);
    expect([
      c.sumWordsCount,
      c.maxLineWordsCount,
      c.sumWidth,
      c.maxLineWidth,
      c.avgWordWidth,
      c.sumLinesCount,
    ]).toEqual([20, 18, 70, 50, 3.5, 2]);
    expect(c.textAll).toBe('𝐀bc, defghijklmnoxy');
  });
});

describe('ParagraphComposer: line rules', () => {
  it('marks an engine region end', () => {
    const result = compose([line(TEXT, { break: true }), line(TEXT, { row: 1 })]);
    expect(breaks(result)).toEqual([
      [true, [REASONS.regionBreak]],
      [false, []],
    ]);
  });

  it('breaks a first line shorter than 0.6 of the longest, not one at 0.6', () => {
    const longest = 'x'.repeat(33) + ', words';
    const first = (n) =>
      compose([line(longest.slice(0, n), { chars: 40 }), line(longest, { row: 1 })])[0];
    expect(first(23).breakReason).toEqual([REASONS.firstLine]);
    expect(first(24)).toMatchObject({ break: false, breakReason: [] });
  });

  it('ends the paragraph before a bullet or Roman numeral, not before a digit', () => {
    const result = compose([
      line(TEXT),
      line(`Ⅱ ${TEXT}`, { row: 1 }),
      line(TEXT, { row: 2 }),
      line(` · ${TEXT}`, { row: 3 }),
      line(TEXT, { row: 4 }),
      line(`2 ${TEXT}`, { row: 5 }),
    ]);
    expect(result.map((l) => l.breakReason)).toEqual([
      [REASONS.bulletNext],
      [],
      [REASONS.bulletNext],
      [],
      [],
      [],
    ]);
  });

  it('ends a paragraph at a short last line and before a longer one', () => {
    const result = compose([
      line(TEXT),
      line('the end, of it', { row: 1 }),
      line(TEXT, { row: 2 }),
    ]);
    expect(breaks(result)).toEqual([
      [false, []],
      [true, [REASONS.endDist]],
      [false, []],
    ]);
    const longer = compose([line(TEXT), line(TEXT + ', and then it goes on', { row: 1 })]);
    expect(breaks(longer)[0]).toEqual([true, [REASONS.endDistNext]]);
  });

  it('ends the paragraph before an indent, and the line before an indented one when the next starts left of it', () => {
    // Row 2 is indented 100 px with the same right edge; row 3 starts left of it again.
    const result = compose([
      line(TEXT),
      line(TEXT, { row: 1 }),
      line(TEXT, { row: 2, x: 100, chars: 34 }),
      line(TEXT, { row: 3 }),
    ]);
    expect(breaks(result)).toEqual([
      [false, []],
      [true, [REASONS.startDistNext, REASONS.startDistNextNext]],
      [false, []],
      [false, []],
    ]);
  });

  it('skips the gap tests after a line that already ends a paragraph', () => {
    const result = compose([line(TEXT, { break: true }), line(TEXT, { row: 1, x: 300 })]);
    expect(breaks(result)).toEqual([
      [true, [REASONS.regionBreak]],
      [false, []],
    ]);
  });

  it('uses the factor 2 for Korean lines', () => {
    // A 30 px indent is under 6 × 10 px but over 2 × 10 px.
    const kor = '안녕하세요 여러분, 반갑습니다 오늘은 좋은 날씨입니다';
    const result = compose([line(kor, { lang: 'ko' }), line(kor, { row: 1, x: 30, lang: 'ko' })]);
    expect(result[0].breakReason).toContain(REASONS.startDistNext);
    const eng = compose([line(TEXT), line(TEXT, { row: 1, x: 30 })]);
    expect(eng[0].breakReason).toEqual([]);
  });
});

describe('ParagraphComposer: purity', () => {
  it('never changes the input and gives the same result twice', () => {
    const lines = [
      line('中文:一些"文字"', { lang: 'zh', extra: undefined }),
      line(TEXT, { row: 1, lang: '' }),
    ];
    const before = JSON.stringify(lines);
    const first = compose(lines);
    expect(JSON.stringify(lines)).toBe(before);
    expect(compose(lines)).toEqual(first);
    expect('extra' in first[0]).toBe(false);
    expect(first[1].lang).toBe('eng');
  });
});
