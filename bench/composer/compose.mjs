// The composer under Node. Prints figures only; never fails.
// Run: node bench/composer/compose.mjs  (after npm ci in web/)
import { performance } from 'node:perf_hooks';
import { ParagraphComposer } from '../../web/recognition/paragraphComposer.js';
import { describe, makeLines, measure } from './lines.mjs';

const RUNS = 20;
const now = () => performance.now();
console.log(describe('languages detected', RUNS, measure(ParagraphComposer, makeLines(false), RUNS, now)));
console.log(describe('languages from the engine', RUNS, measure(ParagraphComposer, makeLines(true), RUNS, now)));
