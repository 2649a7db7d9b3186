# Offline recognition through the real bridge: an English and a Chinese image drawn by
# ImageMagick come back as lines with their text and boxes, and so does a 12 px interface
# image with a dark sidebar; missing language data and a data URL that holds no image are
# rejections, never an empty answer.
convert -size 520x120 xc:white -fill black -font DejaVu-Sans -pointsize 30 \
    -annotate +30+70 "Offline text works" "$CASE_DIR/en.png"
convert -size 420x110 xc:white -fill black -font /usr/share/fonts/truetype/wqy/wqy-microhei.ttc \
    -pointsize 32 -annotate +30+65 "离线识别中文" "$CASE_DIR/zh.png"
convert -size 560x110 xc:white -fill '#2b2b2b' -draw 'rectangle 0,0 120,110' \
    -fill '#e6e6e6' -font DejaVu-Sans -pointsize 12 -annotate +14+30 "Settings" -annotate +14+60 "History" \
    -fill black -annotate +140+30 "Choose the folder where recognised documents are saved." \
    -fill '#f0f0f0' -stroke '#b0b0b0' -draw 'roundrectangle 140,46 210,70 4,4' \
    -draw 'roundrectangle 222,46 292,70 4,4' -stroke none -fill black \
    -annotate +156+63 "Cancel" -annotate +240+63 "Apply" -strip "$CASE_DIR/ui.png"
mkdir -p "$CASE_DIR/no-tessdata"

cat >"$CASE_DIR/t.js" <<JS
const en = 'data:image/png;base64,$(base64 -w0 "$CASE_DIR/en.png")';
const zh = 'data:image/png;base64,$(base64 -w0 "$CASE_DIR/zh.png")';
const ui = 'data:image/png;base64,$(base64 -w0 "$CASE_DIR/ui.png")';
JS
cat >>"$CASE_DIR/t.js" <<'JS'
(async () => {
  if (window.__VOSTREL_IPC__.label !== 'main') return;
  const outcome = (p) => p.then((v) => ({ ok: JSON.parse(v) }), (e) => ({ err: String(e) }));
  const r = {};
  r.en = await outcome(__vostrel.invoke('local_ocr', { lang: 'en-US', dataurl: en }));
  r.zh = await outcome(__vostrel.invoke('local_ocr', { lang: 'zh-Hans,zh-Hant,en-US', dataurl: zh }));
  r.ui = await outcome(__vostrel.invoke('local_ocr', { lang: 'zh-Hans,zh-Hant,en-US', dataurl: ui }));
  r.text = await outcome(__vostrel.invoke('local_ocr', { lang: 'en-US', dataurl: 'data:text/plain;base64,aGVsbG8=' }));
  __vostrel.report(r);
  setTimeout(() => __vostrel.exit(0), 300);
})();
JS
run_client "$CASE_DIR/t.js" main 60 --hidden || fail "client ended with $?"
r=$(reports main)
[ "$(json_get "$r" 'v["en"]["ok"]["size"]')" = "[520, 120]" ] || fail "size: $r"
[ "$(json_get "$r" 'v["en"]["ok"]["lines"][0]["text"]')" = "Offline text works" ] || fail "English: $r"
# The ink of the line starts at x 30 and ends near the baseline at y 70.
box=$(json_get "$r" 'v["en"]["ok"]["lines"][0]["boundingBox"]')
python3 - "$box" <<'PY' || fail "English box: $box"
import json, sys
(left, top), (width, height) = json.loads(sys.argv[1])
assert abs(left - 31) <= 6 and abs(top - 48) <= 6 and 230 <= width <= 300 and 18 <= height <= 34
PY
[ "$(json_get "$r" 'v["zh"]["ok"]["lines"][0]["text"]')" = "离线识别中文" ] || fail "Chinese: $r"
# The sidebar is read first, then the pane, then its buttons left to right.
[ "$(json_get "$r" '[l["text"] for l in v["ui"]["ok"]["lines"]]')" = \
  '["Settings", "History", "Choose the folder where recognised documents are saved.", "Cancel", "Apply"]' ] \
    || fail "interface: $r"
[ "$(json_get "$r" 'v["text"]["err"]')" = "the image could not be decoded" ] || fail "not an image: $r"

# Without the language data the command names the package to install.
cat >"$CASE_DIR/t2.js" <<JS
const en = 'data:image/png;base64,$(base64 -w0 "$CASE_DIR/en.png")';
JS
cat >>"$CASE_DIR/t2.js" <<'JS'
(async () => {
  if (window.__VOSTREL_IPC__.label !== 'main') return;
  __vostrel.invoke('local_ocr', { lang: 'zh-Hans,zh-Hant,en-US', dataurl: en })
    .then((v) => __vostrel.report({ ok: v }), (e) => __vostrel.report({ err: String(e) }))
    .then(() => setTimeout(() => __vostrel.exit(0), 300));
})();
JS
TESSDATA_PREFIX=$CASE_DIR/no-tessdata run_client "$CASE_DIR/t2.js" main 60 --hidden || fail "client ended with $?"
[ "$(json_get "$(reports main)" 'v["err"]')" = "the offline recognition data for chi_sim is not installed: install the Debian package tesseract-ocr-chi-sim" ] \
    || fail "missing data: $(reports main)"
