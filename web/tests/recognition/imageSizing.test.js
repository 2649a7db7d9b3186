import { describe, expect, it } from 'vitest';
import {
  readExifOrientation,
  orientationTransform,
} from '../../recognition/image/exifOrientation.js';
import { outputSize } from '../../recognition/image/outputSize.js';

// A JPEG head with one APP1 segment: TIFF header in the given byte order, first directory
// at `ifdOffset`, and the given (tag, value) entries.
function jpeg({ little = false, entries = [[0x0112, 6]], ifdOffset = 8, prefix = [] } = {}) {
  const out = [
    0xff,
    0xd8,
    ...prefix,
    0xff,
    0xe1,
    0x00,
    0x00,
    ...'Exif'.split('').map((c) => c.charCodeAt(0)),
    0,
    0,
  ];
  const u16 = (v) => (little ? [v & 0xff, v >> 8] : [v >> 8, v & 0xff]);
  const u32 = (v) =>
    little
      ? [v & 0xff, (v >> 8) & 0xff, (v >> 16) & 0xff, v >>> 24]
      : [v >>> 24, (v >> 16) & 0xff, (v >> 8) & 0xff, v & 0xff];
  out.push(...(little ? [0x49, 0x49] : [0x4d, 0x4d]), ...u16(42), ...u32(ifdOffset));
  while (out.length < 12 + prefix.length + ifdOffset) out.push(0);
  out.push(...u16(entries.length));
  for (const [tag, value] of entries)
    out.push(...u16(tag), ...u16(3), ...u32(1), ...u16(value), 0, 0);
  return Uint8Array.from(out);
}

describe('readExifOrientation', () => {
  it.each([
    ['big-endian', { little: false }, 6],
    ['little-endian', { little: true }, 6],
    [
      'tag not first',
      {
        entries: [
          [0x010f, 9],
          [0x0110, 9],
          [0x0112, 8],
        ],
      },
      8,
    ],
    ['another segment before APP1', { prefix: [0xff, 0xe0, 0x00, 0x04, 0x4a, 0x46] }, 6],
    ['directory further on', { ifdOffset: 20 }, 6],
    ['no orientation entry', { entries: [[0x010f, 3]] }, 1],
    ['directory offset below 8', { ifdOffset: 4 }, 1],
  ])('%s', (_, options, expected) => {
    expect(readExifOrientation(jpeg(options))).toBe(expected);
  });

  it('resets the stored value to 1 in the same byte order', () => {
    for (const little of [false, true]) {
      const bytes = jpeg({ little, entries: [[0x0112, 6]] });
      readExifOrientation(bytes);
      expect(readExifOrientation(bytes)).toBe(1);
      const at = bytes.length - 4;
      expect([bytes[at], bytes[at + 1]]).toEqual(little ? [1, 0] : [0, 1]);
    }
  });

  it('answers 1 for cut-short data and for what is not a JPEG with EXIF', () => {
    const whole = jpeg();
    for (const cut of [3, 10, 16, 22, whole.length - 3]) {
      expect(readExifOrientation(whole.slice(0, cut))).toBe(1);
    }
    const notJpeg = jpeg();
    notJpeg[1] = 0xd9;
    expect(readExifOrientation(notJpeg)).toBe(1);
    const badOrder = jpeg();
    badOrder[12] = 0x41;
    expect(readExifOrientation(badOrder)).toBe(1);
    const notExif = jpeg();
    notExif[6] = 0x58;
    expect(readExifOrientation(notExif)).toBe(1);
  });

  it('maps the values to their turns', () => {
    expect(orientationTransform(6)).toEqual({ rotate: 90, scaleX: 1, scaleY: 1 });
    expect(orientationTransform(3).rotate).toBe(-180);
    expect(orientationTransform(9)).toEqual({ rotate: 0, scaleX: 1, scaleY: 1 });
  });
});

describe('outputSize', () => {
  const base = { maxWidth: 9900, maxHeight: 9900, width: 1080, height: 1080 };

  it.each([
    [4000, 3000, 0, [1440, 1080, false]],
    [1000, 5000, 0, [1000, 5000, false]],
    [1080, 1080, 0, [1080, 1080, false]],
    [2000, 30000, 0, [660, 9900, false]],
    [30000, 2000, 0, [9900, 660, false]],
    [4000, 3000, 90, [1440, 1080, true]],
    [4000, 3000, -180, [1440, 1080, false]],
  ])('%i × %i turned %i', (naturalWidth, naturalHeight, rotate, [w, h, quarter]) => {
    expect(outputSize({ ...base, naturalWidth, naturalHeight, rotate })).toEqual({
      width: w,
      height: h,
      quarter,
    });
  });

  it('swaps the limits for a quarter turn and treats 0 as no limit', () => {
    const small = {
      width: 1000,
      height: 1000,
      maxWidth: 100,
      maxHeight: 50,
      naturalWidth: 200,
      naturalHeight: 80,
    };
    expect(outputSize(small)).toEqual({ width: 100, height: 40, quarter: false });
    expect(outputSize({ ...small, rotate: 90 })).toEqual({ width: 50, height: 20, quarter: true });
    const unlimited = {
      ...base,
      maxWidth: 0,
      maxHeight: 0,
      naturalWidth: 2000,
      naturalHeight: 30000,
    };
    expect(outputSize(unlimited)).toEqual({ width: 1080, height: 16200, quarter: false });
  });

  it('rounds floating error away before dropping the fraction', () => {
    // 2800 × (1080 / 2100) is 1439.9999999999998 in binary floating point.
    expect(outputSize({ ...base, naturalWidth: 2800, naturalHeight: 2100 }).width).toBe(1440);
    expect(outputSize({ ...base, naturalWidth: 1500, naturalHeight: 1100 }).width).toBe(1472);
  });
});
