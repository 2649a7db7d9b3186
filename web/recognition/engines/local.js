// Text engine "local": the answer of the native offline recogniser.
import { boxLine, requireList, requireObject } from './lineRecord.js';

export function formatLocal(input) {
  const answer = requireObject(requireObject(input).result);
  const lines = requireList(answer.lines).map((line) =>
    boxLine(requireObject(line).boundingBox, line.text),
  );
  return { result: lines };
}
