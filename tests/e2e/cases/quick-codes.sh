# QR codes and barcodes in the real quick window, offline: an SVG QR code chosen with Ctrl+O
# and an EAN-13 barcode chosen by double-clicking the empty image area are decoded, shown and
# copied to the X clipboard; an image without a code says so.
source "$E2E_ROOT/tools/file-dialogs.sh"
mkdir -p "$CONFIG_DIR"
echo '{"locale":"en","should_offline":true}' >"$CASE_DIR/settings.json"
cp "$CASE_DIR/settings.json" "$CONFIG_DIR/settings.json"
QR_TEXT='https://vostrel.example/q?id=42&x=<1>'
zint -b 58 --filetype=svg --scale=4 -d "$QR_TEXT" -o "$CASE_DIR/qr.svg" || fail "zint qr"
zint -b 13 --scale=3 -d 590123412345 -o "$CASE_DIR/ean.png" || fail "zint ean"
convert -size 300x200 xc:white "$CASE_DIR/blank.png" || fail "convert"

cat >"$CASE_DIR/t.js" <<'JS'
(async () => {
  const v = window.__vostrel;
  window.addEventListener('error', (e) => v.report({ error: String(e.message) }));
  window.addEventListener('unhandledrejection', (e) => v.report({ error: String(e.reason && e.reason.message || e.reason) }));
  const $ = (s) => document.querySelector(s);
  const until = (cond) =>
    new Promise((resolve) => {
      const t = setInterval(() => {
        const value = cond();
        if (value) {
          clearInterval(t);
          resolve(value);
        }
      }, 100);
    });
  const idle = () => $('.quick-page .spinner').style.display === 'none';
  const visibleText = () => {
    const view = [...document.querySelectorAll('.quick-page .code-view')].find((e) => e.style.display !== 'none');
    return view ? view.textContent : '';
  };
  // Picks a kind in the selector as a user does: open it, click the option.
  const pick = async (label) => {
    $('.quick-page .kind-select input').click();
    const option = await until(() =>
      [...document.querySelectorAll('.el-select-dropdown__item')].find((li) => li.textContent.trim() === label),
    );
    option.click();
  };
  const rect = (el) => {
    const r = el.getBoundingClientRect();
    return { x: Math.round(r.left + r.width / 2), y: Math.round(r.top + r.height / 2) };
  };
  await until(() => $('.quick-page .kind-select input'));
  await v.invoke('show_window', { label: 'quick' });
  await pick('QR Code');
  v.report({ step: 'qr' });
  await until(() => idle() && visibleText());
  v.report({ qr: visibleText(), name: $('.quick-page .img-preview').naturalWidth > 0 });

  $('.quick-page button[aria-label="Remove Image"]').click();
  await pick('Bar Code');
  await until(() => $('.quick-page .img-holder'));
  v.report({ step: 'bar', holder: rect($('.quick-page .img-holder')) });
  await until(() => idle() && visibleText());
  v.report({ bar: visibleText() });

  // A picture without a code: the failure is shown and the result stays empty.
  $('.quick-page button[aria-label="Remove Image"]').click();
  await v.invoke('plugin:event|emit', { event: 'vostrel://choose_file', payload: { file_path: '/x/blank.png', data_url: window.__blank } });
  await until(() => $('.quick-page .img-preview'));
  await until(() => idle());
  v.report({ step: 'none', text: visibleText() });
})();
JS
{ echo "window.__blank = 'data:image/png;base64,$(base64 -w0 "$CASE_DIR/blank.png")';"; cat "$CASE_DIR/t.js"; } >"$CASE_DIR/t2.js"

step() { grep "^TEST quick " "$CASE_DIR/out.txt" | grep -c "$1"; }
start_client "$CASE_DIR/t2.js" quick --hidden
wait_for '[ "$(step "\"step\":\"qr\"")" -ge 1 ]' 30 || fail "the quick page did not start: $(cat "$CASE_DIR/out.txt")"
WIN=$(xdotool search --sync --onlyvisible --pid "$CLIENT_PID" --name . | head -1)
xdotool windowactivate --sync "$WIN"
sleep 0.3
# Ctrl+Shift+O is not the open shortcut; Ctrl+O is.
xdotool key --clearmodifiers ctrl+shift+o
sleep 0.7
[ -z "$(dialog_windows)" ] || fail "Ctrl+Shift+O opened a dialog"
xdotool key --clearmodifiers ctrl+o
answer_dialog "$CASE_DIR/qr.svg"
wait_for '[ "$(step "\"qr\":")" -ge 1 ]' 30 || fail "the QR code was not decoded: $(cat "$CASE_DIR/out.txt")"
r=$(grep '^TEST quick .*"qr":' "$CASE_DIR/out.txt" | sed 's/^TEST quick //')
[ "$(json_get "$r" 'v["qr"]')" = "$QR_TEXT" ] || fail "QR text: $r"
wait_for '[ "$(xclip -o -selection clipboard 2>/dev/null)" = "$QR_TEXT" ]' 10 || fail "QR not copied: $(xclip -o -selection clipboard)"

wait_for '[ "$(step "\"step\":\"bar\"")" -ge 1 ]' 10 || fail "no barcode step"
b=$(grep '^TEST quick .*"step":"bar"' "$CASE_DIR/out.txt" | sed 's/^TEST quick //')
eval "$(xdotool getwindowgeometry --shell "$WIN")"
xdotool mousemove $((X + $(json_get "$b" 'v["holder"]["x"]'))) $((Y + $(json_get "$b" 'v["holder"]["y"]'))) click --repeat 2 --delay 80 1
answer_dialog "$CASE_DIR/ean.png"
wait_for '[ "$(step "\"bar\":")" -ge 1 ]' 30 || fail "the barcode was not decoded: $(cat "$CASE_DIR/out.txt")"
r=$(grep '^TEST quick .*"bar":' "$CASE_DIR/out.txt" | sed 's/^TEST quick //')
[ "$(json_get "$r" 'v["bar"]')" = 5901234123457 ] || fail "barcode: $r"
wait_for '[ "$(xclip -o -selection clipboard 2>/dev/null)" = 5901234123457 ]' 10 || fail "barcode not copied"

# No code: a message box says so.
answer_dialog --accept
wait_for '[ "$(step "\"step\":\"none\"")" -ge 1 ]' 20 || fail "no end of the failed run"
r=$(grep '^TEST quick .*"step":"none"' "$CASE_DIR/out.txt" | sed 's/^TEST quick //')
[ "$(json_get "$r" 'v["text"]')" = "" ] || fail "a result for no code: $r"
stop_client
