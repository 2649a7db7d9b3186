// Composes 10,000 recognised lines (mixed Chinese and English, no engine language, so
// every line goes through language detection; every line's text differs, as in a real
// document) and prints the time per composition. Prints figures only; never fails.
// Run: node bench/composer/compose.mjs  (from the repository root, after npm ci in web/)
import { performance } from "node:perf_hooks";
import { ParagraphComposer } from "../../web/recognition/paragraphComposer.js";

const LINES = 10000;
const RUNS = 20;

const samples = [
  "The quick brown fox jumps over the lazy dog, again and again.",
  '这是一个用于测试段落合成性能的中文句子，包含标点符号:以及"引号"。',
  "Short line",
  "· a bulleted item, with some words after it",
  "第二章 (续) 更多的中文文字~还有一些-符号…",
];

function makeLines(withEngineLang) {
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
      ...(withEngineLang
        ? { lang: i % 5 === 1 || i % 5 === 4 ? "zh" : "en" }
        : {}),
      ...(i % 50 === 49 ? { break: true } : {}),
    });
  }
  return lines;
}

function measure(label, lines) {
  for (let i = 0; i < 3; i += 1) new ParagraphComposer(lines); // warm-up
  const times = [];
  let paragraphs = 0;
  for (let i = 0; i < RUNS; i += 1) {
    const start = performance.now();
    paragraphs = new ParagraphComposer(lines).paragraphCount;
    times.push(performance.now() - start);
  }
  times.sort((a, b) => a - b);
  const median = times[Math.floor(times.length / 2)];
  console.log(
    `compose ${LINES} lines, ${label}: median ${median.toFixed(1)} ms, best ${times[0].toFixed(1)} ms, ` +
      `worst ${times[times.length - 1].toFixed(1)} ms over ${RUNS} runs (${paragraphs} paragraphs; target <= 50 ms)`,
  );
}

// Lines as the iFlytek and offline engines give them: every line's language is detected.
measure("languages detected", makeLines(false));
// Lines as the Youdao engine gives them: each carries its language, detection runs once.
measure("languages from the engine", makeLines(true));
