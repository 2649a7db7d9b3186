// Finds the EXIF orientation of a JPEG and resets it to 1 in the same bytes, so that the
// platform's decoder draws the pixels as stored and the compressor applies the turn
// itself, exactly once. Pure: works on a Uint8Array.

const ORIENTATION_TAG = 0x0112;

class OutOfRange extends Error {}

function reader(bytes, littleEndian) {
  const check = (at, size) => {
    if (at < 0 || at + size > bytes.length) throw new OutOfRange();
  };
  return {
    u16(at) {
      check(at, 2);
      return littleEndian ? bytes[at] | (bytes[at + 1] << 8) : (bytes[at] << 8) | bytes[at + 1];
    },
    u32(at) {
      check(at, 4);
      const b = [bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]];
      if (littleEndian) b.reverse();
      return ((b[0] << 24) >>> 0) + (b[1] << 16) + (b[2] << 8) + b[3];
    },
    setU16(at, value) {
      check(at, 2);
      bytes[at] = littleEndian ? value & 0xff : value >> 8;
      bytes[at + 1] = littleEndian ? value >> 8 : value & 0xff;
    },
  };
}

function findApp1(bytes) {
  if (bytes.length < 2 || bytes[0] !== 0xff || bytes[1] !== 0xd8) return -1;
  for (let at = 2; at + 1 < bytes.length; at += 1) {
    if (bytes[at] === 0xff && bytes[at + 1] === 0xe1) return at;
  }
  return -1;
}

function hasExifMark(bytes, at) {
  if (at + 8 > bytes.length) throw new OutOfRange();
  return String.fromCharCode(bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]) === 'Exif';
}

// Answers the orientation (1 when there is none or the data are cut short).
export function readExifOrientation(bytes) {
  try {
    const app1 = findApp1(bytes);
    if (app1 < 0 || !hasExifMark(bytes, app1 + 4)) return 1;
    const tiff = app1 + 10;
    const order = reader(bytes, false).u16(tiff);
    if (order !== 0x4949 && order !== 0x4d4d) return 1;
    const r = reader(bytes, order === 0x4949);
    if (r.u16(tiff + 2) !== 42) return 1;
    const firstDir = r.u32(tiff + 4);
    if (firstDir < 8) return 1;
    const dir = tiff + firstDir;
    const count = r.u16(dir);
    for (let k = 0; k < count; k += 1) {
      const entry = dir + 2 + 12 * k;
      if (r.u16(entry) === ORIENTATION_TAG) {
        const value = r.u16(entry + 8);
        r.setU16(entry + 8, 1);
        return value;
      }
    }
    return 1;
  } catch (e) {
    if (e instanceof OutOfRange) return 1;
    throw e;
  }
}

// Drawing transform of each orientation value: rotation in degrees (clockwise) about the
// output's centre, then the mirror scales.
const TRANSFORMS = {
  2: { rotate: 0, scaleX: -1, scaleY: 1 },
  3: { rotate: -180, scaleX: 1, scaleY: 1 },
  4: { rotate: 0, scaleX: 1, scaleY: -1 },
  5: { rotate: 90, scaleX: 1, scaleY: -1 },
  6: { rotate: 90, scaleX: 1, scaleY: 1 },
  7: { rotate: 90, scaleX: -1, scaleY: 1 },
  8: { rotate: -90, scaleX: 1, scaleY: 1 },
};

export function orientationTransform(orientation) {
  return TRANSFORMS[orientation] || { rotate: 0, scaleX: 1, scaleY: 1 };
}
