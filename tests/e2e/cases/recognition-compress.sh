# Image compression in the real web view (its canvas and JPEG encoder): output sizes and
# type, an EXIF-turned photo drawn upright, a transparent PNG flattened on white, and a
# small, strongly compressed JPEG kept as it was. The compressor is bundled into the
# injected script, so the case runs whatever the pages around it do.
WEB=$E2E_ROOT/../../web
cd "$CASE_DIR" || fail "no case folder"

convert -size 4000x3000 xc:'#3366cc' -quality 90 big.jpg || fail "convert"
convert -size 4000x3000 xc:blue -fill red -draw 'rectangle 0,0 1999,1499' -quality 90 stored.jpg
convert -size 600x400 xc:none clear.png
convert -size 300x200 plasma:fractal -quality 5 small.jpg
convert small.jpg small.png
convert -size 1000x5000 xc:gray -quality 90 tall.jpg
# Orientation 6 (turn 90° clockwise to show): an APP1 segment with one EXIF entry.
python3 - <<'PY' || fail "exif"
import struct
tiff = b'MM' + struct.pack('>HI', 42, 8) + struct.pack('>H', 1) + struct.pack('>HHIHH', 0x0112, 3, 1, 6, 0) + struct.pack('>I', 0)
app1 = b'Exif\0\0' + tiff
for source, target in (('stored.jpg', 'orient6.jpg'), ('small.jpg', 'small6.jpg')):
    data = open(source, 'rb').read()
    open(target, 'wb').write(data[:2] + b'\xff\xe1' + struct.pack('>H', len(app1) + 2) + app1 + data[2:])
PY

{
    echo 'window.__images = {'
    for f in big.jpg orient6.jpg clear.png small.jpg small6.jpg small.png tall.jpg; do
        case $f in *.png) t=image/png ;; *) t=image/jpeg ;; esac
        printf '  "%s": "data:%s;base64,%s",\n' "$f" "$t" "$(base64 -w0 "$f")"
    done
    echo '};'
} >images.js

cat >driver.mjs <<'JS'
import { compressImage } from './web/recognition/image/compressImage.js';

function decode(src) {
  return new Promise((resolve, reject) => {
    const img = new Image();
    img.onload = () => resolve(img);
    img.onerror = () => reject(new Error('undecodable output'));
    img.src = src;
  });
}

// Colour at a fraction of the width and height, as [r, g, b, a].
function pixel(img, fx, fy) {
  const c = document.createElement('canvas');
  c.width = img.naturalWidth;
  c.height = img.naturalHeight;
  const ctx = c.getContext('2d');
  ctx.drawImage(img, 0, 0);
  return Array.from(ctx.getImageData(Math.floor(fx * c.width), Math.floor(fy * c.height), 1, 1).data);
}

(async () => {
  if (window.__VOSTREL_IPC__.label !== 'main') return;
  const r = {};
  try {
    for (const name of Object.keys(window.__images)) {
      const input = window.__images[name];
      const out = await compressImage(input);
      const img = await decode(out);
      r[name] = {
        size: [img.naturalWidth, img.naturalHeight],
        type: out.slice(0, out.indexOf(';')),
        same: out === input,
        shorter: out.length <= input.length,
        topLeft: pixel(img, 0.1, 0.1),
        topRight: pixel(img, 0.9, 0.1),
      };
    }
  } catch (e) {
    r.error = String((e && e.message) || e);
  }
  __vostrel.report(r);
  __vostrel.exit(0);
})();
JS
ln -s "$WEB" web
"$WEB/node_modules/.bin/esbuild" driver.mjs --bundle --format=iife --log-level=warning --outfile=bundle.js || fail "bundle"
cat images.js bundle.js >t.js

# A deadline only: the script ends the client as soon as it has reported.
run_client "$CASE_DIR/t.js" main 180 --hidden || fail "client ended with $?"
r=$(reports main)
[ -n "$r" ] || fail "no report"
python3 - "$r" <<'PY' || fail "compression: $r"
import json, sys
r = json.loads(sys.argv[1])
assert 'error' not in r, r['error']
def near(c, rgb, tol=40):
    return all(abs(a - b) <= tol for a, b in zip(c, rgb))
big = r['big.jpg']
assert big['size'] == [1440, 1080] and big['type'] == 'data:image/jpeg', big
o = r['orient6.jpg']
# Stored top-left (red) shows top-right once turned upright.
assert o['size'] == [1080, 1440] and o['type'] == 'data:image/jpeg', o
assert near(o['topRight'], (255, 0, 0)) and near(o['topLeft'], (0, 0, 255)), o
clear = r['clear.png']
assert clear['size'] == [600, 400] and clear['type'] == 'data:image/jpeg', clear
assert near(clear['topLeft'], (255, 255, 255, 255), 8), clear
small = r['small.jpg']
assert small['same'] and small['size'] == [300, 200], small
# The same small picture turned by its EXIF orientation: its re-encoding is longer too, but
# the stored bytes (orientation reset) would show it on its side, so it comes out turned.
small6 = r['small6.jpg']
assert small6['size'] == [200, 300] and not small6['same'], small6
png = r['small.png']
assert png['type'] == 'data:image/jpeg' and not png['same'] and png['size'] == [300, 200], png
assert r['tall.jpg']['size'] == [1000, 5000], r['tall.jpg']
PY
