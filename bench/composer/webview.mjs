// The composer in the client's web view: bundled into the injected test script.
import { ParagraphComposer } from '../../web/recognition/paragraphComposer.js';
import { describe, makeLines, measure } from './lines.mjs';

const RUNS = 20;
(async () => {
  if (window.__VOSTREL_IPC__.label !== 'main') return;
  const now = () => performance.now();
  const out = [
    describe('languages detected, web view', RUNS, measure(ParagraphComposer, makeLines(false), RUNS, now)),
    describe('languages from the engine, web view', RUNS, measure(ParagraphComposer, makeLines(true), RUNS, now)),
  ];
  __vostrel.report(out);
  __vostrel.exit(0);
})();
