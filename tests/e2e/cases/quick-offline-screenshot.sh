# The screenshot road offline, as a user takes it: the capture shortcut, a region dragged over
# a window showing known text, the quick window showing the text recognised by local_ocr, and
# the X clipboard holding it (trimmed) right after. Then a picture pasted with Ctrl+V from the X
# clipboard is read natively and recognised the same way.
mkdir -p "$CONFIG_DIR"
echo '{"locale":"en","should_offline":true,"ocr_text_lang":"en-US"}' >"$CONFIG_DIR/settings.json"
convert -size 900x240 xc:white -fill black -font DejaVu-Sans -pointsize 40 \
    -annotate +40+100 'Quick window reads' -annotate +40+170 'this screen text 2026' "$CASE_DIR/text.png" || fail "convert"
convert -size 700x140 xc:white -fill black -font DejaVu-Sans -pointsize 40 -annotate +30+90 'Pasted picture words' \
    "$CASE_DIR/pasted.png" || fail "convert"

cat >"$CASE_DIR/t.js" <<'JS'
(async () => {
  const v = window.__vostrel;
  try {
    await v.invoke('set_capture_shortcut', { shortcut: 'F9' });
    v.report('ready');
  } catch (err) {
    v.report({ error: String(err) });
    return;
  }
  // The editor's text each time a recognition has filled it anew and the spinner has stopped.
  let last = '';
  setInterval(() => {
    const editor = document.querySelector('.quick-page .ql-editor');
    const spinner = document.querySelector('.quick-page .spinner');
    const text = editor ? editor.innerText.trim() : '';
    if (text && text !== last && spinner && spinner.style.display === 'none') {
      last = text;
      const img = document.querySelector('.quick-page .img-preview');
      v.report({ text, image: !!(img && img.naturalWidth > 0) });
    }
  }, 100);
})();
JS

display -geometry +200+150 -title knowntext "$CASE_DIR/text.png" &
VIEWER=$!
trap 'kill $VIEWER 2>/dev/null' EXIT
wait_for "xdotool search --name knowntext >/dev/null 2>&1" 10 || fail "the text window did not show"
# Something else owns the clipboard first, so the check below sees the client's copy.
printf 'before' | xclip -selection clipboard

start_client "$CASE_DIR/t.js" quick --hidden
wait_for 'grep -q "^TEST quick " "$CASE_DIR/out.txt"' 30 || fail "the quick page did not report"
[ "$(reports quick 1)" = '"ready"' ] || fail "capture shortcut: $(reports quick 1)"
sleep 0.5
xdotool key --clearmodifiers F9
wait_for "xdotool search --name '^screencapture\$' >/dev/null 2>&1" 10 || fail "F9 started no capture"
xdotool mousemove 220 170 mousedown 1 mousemove 600 300 mousemove 1080 380 mouseup 1
wait_for '[ "$(grep -c "^TEST quick " "$CASE_DIR/out.txt")" -ge 2 ]' 40 || fail "no text shown: $(cat "$CASE_DIR/out.txt")"
r=$(reports quick 2)
[ "$(json_get "$r" 'v["image"]')" = true ] || fail "no image shown: $r"
shown=$(json_get "$r" 'v["text"]')
case "$shown" in *"Quick window reads"*"this screen text 2026"*) ;; *) fail "text shown: $r" ;; esac
wait_for '[ "$(xclip -o -selection clipboard 2>/dev/null)" != before ]' 10 || fail "nothing copied"
copied=$(xclip -o -selection clipboard)
[ "$copied" = "$(printf '%s' "$copied" | sed -e 's/^[[:space:]]*//' -e 's/[[:space:]]*$//')" ] || fail "copy not trimmed: [$copied]"
[ "$copied" = "$shown" ] || fail "clipboard [$copied] is not the text shown [$shown]"

kill $VIEWER 2>/dev/null
xclip -selection clipboard -t image/png -i "$CASE_DIR/pasted.png"
WIN=$(xdotool search --onlyvisible --name '^Vostrel$' | head -1)
xdotool windowactivate --sync "$WIN"
sleep 0.3
xdotool key --clearmodifiers ctrl+v
wait_for '[ "$(grep -c "^TEST quick " "$CASE_DIR/out.txt")" -ge 3 ]' 40 || fail "the pasted picture was not recognised: $(cat "$CASE_DIR/out.txt")"
r=$(reports quick 3)
[ "$(json_get "$r" 'v["text"]')" = "Pasted picture words" ] || fail "pasted picture: $r"

# An address pasted as text: the web view shows the page no clipboard items for it, yet the
# picture behind it is fetched and recognised.
mkdir -p "$CASE_DIR/www"
cp "$CASE_DIR/text.png" "$CASE_DIR/www/known.png"
python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$CASE_DIR/www" >"$CASE_DIR/www.log" 2>&1 &
SERVER_PID=$!
trap 'kill $VIEWER $SERVER_PID 2>/dev/null' EXIT
wait_for 'grep -q " port " "$CASE_DIR/www.log"' 10 || fail "picture server did not start"
PORT=$(sed -nE 's/.* port ([0-9]+) .*/\1/p' "$CASE_DIR/www.log" | head -n 1)
printf 'http://127.0.0.1:%s/known.png' "$PORT" | xclip -selection clipboard
xdotool windowactivate --sync "$WIN"
sleep 0.3
xdotool key --clearmodifiers ctrl+v
wait_for '[ "$(grep -c "^TEST quick " "$CASE_DIR/out.txt")" -ge 4 ]' 40 || fail "the pasted address was not fetched: $(cat "$CASE_DIR/out.txt")"
r=$(reports quick 4)
case "$(json_get "$r" 'v["text"]')" in *"Quick window reads"*"this screen text 2026"*) ;; *) fail "pasted address: $r" ;; esac
kill $SERVER_PID 2>/dev/null
stop_client
