// 10,000 recognised lines for the composer benchmarks: mixed Chinese and English, every
// line's text different as in a real document, some indented, some ending an engine region.
export const LINES = 10000;

const samples = [
  'The quick brown fox jumps over the lazy dog, again and again.',
  '这是一个用于测试段落合成性能的中文句子，包含标点符号:以及"引号"。',
  'Short line',
  '· a bulleted item, with some words after it',
  '第二章 (续) 更多的中文文字~还有一些-符号…',
];

// withEngineLang: each line carries its language as the Youdao engine gives it; otherwise
// the composer detects every line's language, as for the iFlytek and offline engines.
export function makeLines(withEngineLang) {
  const lines = [];
  for (let i = 0; i < LINES; i += 1) {
    const words = `${samples[i % samples.length]} ${i.toString(36)}`;
    const x = i % 7 === 0 ? 40 : 0;
    const y = i * 30;
    const w = words.length * 12;
    lines.push({
      words,
      location: { left: x, top: y, width: w, height: 20 },
      vertexes_location: [
        { x, y },
        { x: x + w, y },
        { x: x + w, y: y + 20 },
        { x, y: y + 20 },
      ],
      breakReason: [],
      ...(withEngineLang ? { lang: i % 5 === 1 || i % 5 === 4 ? 'zh' : 'en' } : {}),
      ...(i % 50 === 49 ? { break: true } : {}),
    });
  }
  return lines;
}

// Median, best and worst of `runs` compositions, after a warm-up.
export function measure(ParagraphComposer, lines, runs, now) {
  for (let i = 0; i < 3; i += 1) new ParagraphComposer(lines);
  const times = [];
  let paragraphs = 0;
  for (let i = 0; i < runs; i += 1) {
    const start = now();
    paragraphs = new ParagraphComposer(lines).paragraphCount;
    times.push(now() - start);
  }
  times.sort((a, b) => a - b);
  return { median: times[Math.floor(times.length / 2)], best: times[0], worst: times[times.length - 1], paragraphs };
}

export function describe(label, runs, m) {
  return (
    `compose ${LINES} lines, ${label}: median ${m.median.toFixed(1)} ms, best ${m.best.toFixed(1)} ms, ` +
    `worst ${m.worst.toFixed(1)} ms over ${runs} runs (${m.paragraphs} paragraphs; target <= 50 ms)`
  );
}
