# The whole capture road in the real client: the capture shortcut starts screencapture, the
# user drags a region, and the quick window's listener receives it as a PNG data URL whose
# size and pixels are those of the region. A second press while capturing starts nothing.
cat >"$CASE_DIR/t.js" <<'JS'
(async () => {
  const v = window.__vostrel;
  await v.listen('vostrel://screenshot', (e) => {
    const url = e.payload.data_url;
    const img = new Image();
    img.onload = () => {
      const canvas = document.createElement('canvas');
      canvas.width = img.naturalWidth;
      canvas.height = img.naturalHeight;
      const g = canvas.getContext('2d');
      g.drawImage(img, 0, 0);
      const at = (x, y) => Array.from(g.getImageData(x, y, 1, 1).data.slice(0, 3));
      v.report({
        keys: Object.keys(e.payload), prefix: url.slice(0, 22), w: img.naturalWidth, h: img.naturalHeight,
        first: at(0, 0), inner: at(17, 33), last: at(img.naturalWidth - 1, img.naturalHeight - 1),
      });
    };
    img.onerror = () => v.report({ prefix: url.slice(0, 22), error: 'not an image' });
    img.src = url;
  });
  try {
    await v.invoke('set_capture_shortcut', { shortcut: 'F9' });
    v.report('ready');
  } catch (err) {
    v.report({ error: String(err) });
  }
})();
JS

# A known picture on the root window: R = x mod 256, G = y mod 256, B = x/256 + 16 (y/256).
python3 - "$CASE_DIR/desk.ppm" <<'PY'
import sys
w, h = 1600, 1000
out = bytearray(b"P6 %d %d 255\n" % (w, h))
for y in range(h):
    out += bytes(b for x in range(w) for b in (x & 255, y & 255, ((x >> 8) + (y >> 8) * 16) & 255))
open(sys.argv[1], "wb").write(out)
PY
display -window root "$CASE_DIR/desk.ppm" 2>/dev/null
trap 'xsetroot -solid black 2>/dev/null' EXIT

start_client "$CASE_DIR/t.js" quick --hidden
wait_for 'grep -q "^TEST quick " "$CASE_DIR/out.txt"' 30 || fail "the quick page did not report"
[ "$(reports quick 1)" = '"ready"' ] || fail "capture shortcut: $(reports quick 1)"

running() { pgrep -f "^$BUILD/screencapture -mode general\$" | wc -l; }
xdotool key --clearmodifiers F9
wait_for "xdotool search --name '^screencapture\$' >/dev/null 2>&1" 10 || fail "F9 started no capture"
xdotool key --clearmodifiers F9
sleep 0.5
[ "$(running)" -eq 1 ] || fail "$(running) companion programs for two presses"

xdotool mousemove 300 200 mousedown 1 mousemove 400 300 mousemove 620 440 mouseup 1
wait_for '[ "$(grep -c "^TEST quick " "$CASE_DIR/out.txt")" -ge 2 ]' 20 || fail "no screenshot reached the quick window"
r=$(reports quick 2)
[ "$(json_get "$r" 'v["keys"]')" = '["data_url"]' ] || fail "payload: $r"
[ "$(json_get "$r" 'v["prefix"]')" = "data:image/png;base64," ] || fail "data URL: $r"
[ "$(json_get "$r" '[v["w"], v["h"]]')" = "[320, 240]" ] || fail "size: $r"
px() { python3 -c "x, y = $1, $2; print([x & 255, y & 255, ((x >> 8) + (y >> 8) * 16) & 255])"; }
[ "$(json_get "$r" 'v["first"]')" = "$(px 300 200)" ] || fail "first pixel: $r"
[ "$(json_get "$r" 'v["inner"]')" = "$(px 317 233)" ] || fail "inner pixel: $r"
[ "$(json_get "$r" 'v["last"]')" = "$(px 619 439)" ] || fail "last pixel: $r"
wait_for '[ "$(running)" -eq 0 ]' 10 || fail "the companion did not end"

# The guard is free again: the next press starts a new capture, Escape ends it quietly.
xdotool key --clearmodifiers F9
wait_for "xdotool search --name '^screencapture\$' >/dev/null 2>&1" 10 || fail "no second capture"
xdotool key Escape
wait_for '[ "$(running)" -eq 0 ]' 10 || fail "Escape did not end the capture"
sleep 0.5
[ "$(grep -c "^TEST quick " "$CASE_DIR/out.txt")" -eq 2 ] || fail "a cancelled capture sent an event"
grep -q "screenshot err" "$LOG_FILE" 2>/dev/null && fail "start failure logged: $(cat "$LOG_FILE")"
stop_client
