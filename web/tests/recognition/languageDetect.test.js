import { franc } from 'franc-min';
import { describe, expect, it } from 'vitest';
import { detectLanguage } from '../../recognition/languageDetect.js';

// A small deterministic generator, so a failure names a reproducible input.
function generator(seed) {
  let s = seed >>> 0;
  return () => {
    s = (Math.imul(s, 1664525) + 1013904223) >>> 0;
    return s / 2 ** 32;
  };
}

const SENTENCES = [
  'The quick brown fox jumps over the lazy dog, again and again.',
  'Le renard brun rapide saute par-dessus le chien paresseux.',
  'Der schnelle braune Fuchs springt über den faulen Hund.',
  'El rápido zorro marrón salta sobre el perro perezoso.',
  'A rápida raposa marrom pula sobre o cão preguiçoso.',
  'La volpe veloce salta sopra il cane pigro.',
  'Быстрая коричневая лиса прыгает через ленивую собаку.',
  'Швидка бура лисиця стрибає через ледачого пса.',
  'नमस्ते दुनिया यह एक परीक्षण है',
  'مرحبا بالعالم هذا اختبار للغة',
  '这是一个中文句子，用来测试语言。',
  '日本語の文章です、テストします。',
  '안녕하세요 여러분, 반갑습니다.',
  'Ελληνικά κείμενο δοκιμή εδώ',
  'עברית טקסט לבדיקה',
  'ภาษาไทยสำหรับการทดสอบ',
];
const PIECES = [
  '123',
  '4.5',
  '!?',
  '—',
  '…',
  '  ',
  '\t',
  '\n',
  '𝐀𝐁',
  '😀',
  '\ud800',
  '(a)',
  'ß',
  'İ',
  'ǅ',
  '\u3000',
];

function randomText(next) {
  const parts = [];
  const count = 1 + Math.floor(next() * 6);
  for (let i = 0; i < count; i += 1) {
    if (next() < 0.6) {
      const sentence = SENTENCES[Math.floor(next() * SENTENCES.length)];
      const from = Math.floor(next() * sentence.length);
      parts.push(sentence.slice(from, from + 5 + Math.floor(next() * 60)));
    } else {
      parts.push(PIECES[Math.floor(next() * PIECES.length)]);
    }
  }
  return parts.join(next() < 0.5 ? ' ' : '');
}

describe('detectLanguage', () => {
  it('answers what franc answers', () => {
    const next = generator(20261231);
    // Lower-casing İ doubles its length; a long run of distinct letters fills the tables.
    const letters = Array.from({ length: 3000 }, (_, i) => String.fromCharCode(0x100 + i)).join('');
    const inputs = [
      ...SENTENCES,
      '',
      'short',
      '0123456789',
      '!!!!!!!!!!!!',
      'x'.repeat(3000),
      'İa'.repeat(1500),
      letters,
    ];
    for (let i = 0; i < 6000; i += 1) inputs.push(randomText(next));
    inputs.push(SENTENCES.join(' ').repeat(8));
    const differing = inputs.filter((text) => detectLanguage(text) !== franc(text));
    expect(differing).toEqual([]);
  }, 60000); // thousands of lines through both detectors: generous on a loaded machine
});
