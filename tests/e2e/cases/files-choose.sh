# The tray's "Select file": the quick window comes up with an image dialog over it, each
# chosen file reaches every window as vostrel://choose_file with its own path and a data URL
# typed by content, a cancelled dialog sends nothing, and the chosen file may then be read.
source "$E2E_ROOT/tools/sni-watcher.sh"
source "$E2E_ROOT/tools/file-dialogs.sh"
W=$SNI_WATCHER
mkdir -p "$CONFIG_DIR"
echo '{"locale":"en"}' >"$CONFIG_DIR/settings.json"
convert -size 6x4 xc:blue "$CASE_DIR/shot.jpg" && mv "$CASE_DIR/shot.jpg" "$CASE_DIR/shot.png"
printf '<?xml version="1.0"?>\n<!-- logo -->\n<svg xmlns="http://www.w3.org/2000/svg"/>' >"$CASE_DIR/logo.svg"
start_sni_watcher "$CASE_DIR/sni.txt"

cat >"$CASE_DIR/t.js" <<'JS'
(() => {
  const v = window.__vostrel;
  const label = window.__VOSTREL_IPC__.label;
  v.listen('vostrel://choose_file', async (e) => {
    const p = e.payload;
    const r = { label, file_path: p.file_path, head: p.data_url.slice(0, p.data_url.indexOf(',') + 5), length: p.data_url.length };
    if (label === 'quick') {
      r.quickShown = await v.invoke('plugin:window|is_visible', { label: 'quick' });
      r.readBack = await v.invoke('read_file_dataurl', { file: p.file_path }).then((u) => u === p.data_url, String);
    }
    v.report(r);
  });
})();
JS

events() { grep -c '"file_path"' "$CASE_DIR/out.txt"; }

start_client "$CASE_DIR/t.js" "main,quick" --hidden
wait_for '[ -s "$CASE_DIR/sni.txt" ]' 20 || fail "no item registered with the watcher"
wait_for '"$W" menu "$CASE_DIR/sni.txt" >/dev/null 2>&1' 10 || fail "the menu cannot be read"
sleep 1  # the pages listen once they have loaded

"$W" click "$CASE_DIR/sni.txt" "Select file"
answer_dialog --cancel
"$W" click "$CASE_DIR/sni.txt" "Select file"
answer_dialog "$CASE_DIR/shot.png"
wait_for '[ "$(events)" -ge 2 ]' 10 || fail "the first choice did not reach both windows"
"$W" click "$CASE_DIR/sni.txt" "Select file"
answer_dialog "$CASE_DIR/logo.svg"
wait_for '[ "$(events)" -ge 4 ]' 10 || fail "the second choice did not reach both windows"
sleep 0.5
stop_client

[ "$(events)" = 4 ] || fail "expected 4 events: $(cat "$CASE_DIR/out.txt")"
q1=$(reports quick 1)
q2=$(reports quick 2)
[ "$(json_get "$q1" 'v["file_path"]')" = "$CASE_DIR/shot.png" ] || fail "first path: $q1"
[ "$(json_get "$q1" 'v["head"]')" = "data:image/jpeg;base64,/9j/" ] || fail "JPEG named .png: $q1"
[ "$(json_get "$q1" 'v["quickShown"]')" = true ] || fail "quick not shown: $q1"
[ "$(json_get "$q1" 'v["readBack"]')" = true ] || fail "the chosen file cannot be read back: $q1"
[ "$(json_get "$q2" 'v["file_path"]')" = "$CASE_DIR/logo.svg" ] || fail "second path: $q2"
[ "$(json_get "$q2" 'v["head"]')" = "data:image/svg+xml;base64,PD94" ] || fail "SVG: $q2"
m1=$(reports main 1)
[ "$(json_get "$m1" 'v["file_path"]')" = "$CASE_DIR/shot.png" ] || fail "main did not get the event: $m1"
