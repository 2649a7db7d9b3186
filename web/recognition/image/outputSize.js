// The size of a compressed image: never enlarged, the shorter side brought to the target,
// then held within the limits. Pure, so the sizing table is tested without a canvas.

// Floating division leaves 1439.9999999999998 where 1440 is meant; such runs of 0s or 9s
// are rounded away before the fraction is dropped.
function cleanSide(value) {
  const fraction = String(value).split('.')[1] || '';
  const v = /[09]{12}/.test(fraction) ? Number(value.toFixed(11)) : value;
  return Math.trunc(v);
}

// naturalWidth/naturalHeight: the decoded image as stored; rotate: the EXIF turn in degrees.
// Answers { width, height } of the drawn image (before the turn) and whether the canvas is
// turned a quarter (then it is height × width).
export function outputSize({
  naturalWidth,
  naturalHeight,
  rotate = 0,
  maxWidth,
  maxHeight,
  width,
  height,
}) {
  const quarter = Math.abs(rotate) % 180 === 90;
  let mw = maxWidth > 0 ? maxWidth : Infinity;
  let mh = maxHeight > 0 ? maxHeight : Infinity;
  let tw = width;
  let th = height;
  if (quarter) {
    [mw, mh] = [mh, mw];
    [tw, th] = [th, tw];
  }
  const W = naturalWidth;
  const H = naturalHeight;
  let w;
  let h;
  if (W < tw || H < th) {
    w = W;
    h = H;
  } else {
    const kx = tw / W;
    const ky = th / H;
    if (kx > ky) {
      w = tw;
      h = H * kx;
    } else {
      w = W * ky;
      h = th;
    }
  }
  if (w > mw || h > mh) {
    const ax = w / mw;
    const ay = h / mh;
    if (ax > ay) {
      w = mw;
      h /= ax;
    } else {
      w /= ay;
      h = mh;
    }
  }
  return { width: cleanSide(w), height: cleanSide(h), quarter };
}
