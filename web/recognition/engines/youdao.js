// Text engine "youdao": form-encoded request, error codes in the reply body, lines grouped
// in regions.
import { CustomErr } from '../../api/errors.js';
import { youdaoErrorText } from '../youdaoErrorTexts.js';
import { formatted, malformed, quadLine, requireList, requireObject } from './lineRecord.js';

// The grant's parameters with `img` set (in its place when present, else last), serialised
// as application/x-www-form-urlencoded.
export function youdaoRequestBody(params, base64) {
  const form = new URLSearchParams();
  const members = { ...requireObject(params), img: base64 };
  for (const [name, value] of Object.entries(members)) form.append(name, String(value));
  return form.toString();
}

export function parseYoudao(body) {
  requireObject(body);
  if (body.errorCode !== '0') throw CustomErr(youdaoErrorText(body.errorCode));
  return requireObject(body.Result);
}

export function formatYoudao(input) {
  const regions = requireList(requireObject(requireObject(input).result).regions);
  const lines = [];
  for (const region of regions) {
    const regionLines = requireList(requireObject(region).lines);
    regionLines.forEach((vendorLine, index) => {
      requireObject(vendorLine);
      if (typeof vendorLine.boundingBox !== 'string') throw malformed();
      const corners = vendorLine.boundingBox.split(',');
      if (corners.length !== 8) throw malformed();
      const record = quadLine(corners, vendorLine.text);
      if (index === regionLines.length - 1) record.break = true;
      if (vendorLine.lang !== undefined && vendorLine.lang !== null) record.lang = vendorLine.lang;
      lines.push(record);
    });
  }
  return formatted(input, lines);
}
