# The permissions page, reached by navigating the main window to it: its three pictures are
# served from the embedded content, the window title follows the stored language at once,
# and the button opens nothing on this desktop but says that no permission is needed.
source "$E2E_ROOT/tools/file-dialogs.sh"
mkdir -p "$CONFIG_DIR"
echo '{"locale":"en"}' >"$CONFIG_DIR/settings.json"
cat >"$CASE_DIR/t.js" <<'JS'
(async () => {
  if (window.__VOSTREL_IPC__.label !== 'main') return;
  if (location.pathname !== '/permissions') {
    setTimeout(() => (location.href = '/permissions'), 500);
    return;
  }
  const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
  while (!document.querySelector('.page-permissions .img')) await sleep(50);
  const size = (src) =>
    new Promise((resolve) => {
      const img = new Image();
      img.onload = () => resolve([img.naturalWidth, img.naturalHeight]);
      img.onerror = () => resolve('error');
      img.src = src;
    });
  const pictures = [];
  for (const n of [0, 1, 2]) pictures.push(await size(`/static/img/perm${n}.jpg`));
  const type = (await fetch('/static/img/perm0.jpg')).headers.get('content-type');
  // [picture, time shown] at each change, watched for 8 s.
  const steps = [];
  const started = Date.now();
  while (Date.now() - started < 8000) {
    const shown = Number(document.querySelector('.page-permissions .img').className.match(/img(\d)/)[1]);
    if (!steps.length || steps[steps.length - 1][0] !== shown) steps.push([shown, Date.now()]);
    await sleep(20);
  }
  __vostrel.report({ pictures, type, steps, sidebar: !!document.querySelector('.sidebar') });
  await sleep(3000);
  await __vostrel.invoke('plugin:store|set', { key: 'locale', value: 'zh' });
})();
JS
start_client "$CASE_DIR/t.js" main
trap stop_client EXIT
wait_for '[ -n "$(reports main)" ]' 40 || fail "page did not report: $(cat "$CASE_DIR/out.txt" "$CASE_DIR/err.txt")"
r=$(reports main)
[ "$(json_get "$r" 'v["pictures"]')" = '[[800, 600], [800, 600], [800, 600]]' ] || fail "pictures: $r"
[ "$(json_get "$r" 'v["type"]')" = image/jpeg ] || fail "picture type: $r"
# 0 and 1 for a second each, 2 for four, in that order, over and over.
python3 - "$r" <<'PY' || fail "picture cycle: $r"
import json, sys
steps = json.loads(sys.argv[1])["steps"]
for (a, t0), (b, t1) in zip(steps, steps[1:]):
    assert b == (a + 1) % 3, steps
for (a, t0), (b, t1) in list(zip(steps, steps[1:]))[1:]:  # the first phase was seen in part
    assert abs((t1 - t0) - (4000 if a == 2 else 1000)) < 700, (a, t1 - t0, steps)
assert any(a == 2 for a, _ in steps[1:-1]), steps
PY
[ "$(json_get "$r" 'v["sidebar"]')" = false ] || fail "sidebar shown: $r"
[ -n "$(client_windows "$CLIENT_PID" "Screen recording permission required")" ] || fail "title not in English"
wait_for '[ -n "$(client_windows "$CLIENT_PID" "需要屏幕录制权限")" ]' 10 || fail "title not in Chinese: $(xdotool getwindowname "$(client_windows | head -1)")"
w=$(client_windows "$CLIENT_PID" "需要屏幕录制权限" | head -1)
eval "$(xdotool getwindowgeometry --shell "$w")"
xdotool mousemove --window "$w" $((WIDTH / 2)) $((HEIGHT - 36)) click 1
wait_for '[ -n "$(dialog_windows)" ]' 10 || fail "the button said nothing"
answer_dialog --accept
# Nothing else opened, and the page is still there.
[ "$(client_windows "$CLIENT_PID" "需要屏幕录制权限" | wc -l)" = 1 ] || fail "windows after the button"
kill -0 "$CLIENT_PID" || fail "client ended"
true
