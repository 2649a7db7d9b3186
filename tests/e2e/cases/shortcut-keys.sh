# Global shortcuts under X: a registered combination fires on a key press (its repeats too),
# the same combination is refused the second time, one held by another X client is refused,
# a key the keyboard does not have is refused, once the page releases one combination only
# the other fires, and a logo-key combination fires with Num Lock on.
TOOLS=$E2E_ROOT/tools
"$TOOLS/grab-key.py" '<Control><Alt>F9' "$CASE_DIR/held" &
GRAB_PID=$!
trap 'kill $GRAB_PID 2>/dev/null' EXIT
wait_for '[ -s "$CASE_DIR/held" ]' 10 || fail "the other client could not grab its keys"

cat >"$CASE_DIR/t.js" <<'JS'
(async () => {
  const v = window.__vostrel;
  const r = {};
  const attempt = async (cmd, args) => {
    try { return await v.invoke(cmd, args); } catch (e) { return 'rejected: ' + e; }
  };
  r.toggle = await attempt('set_toggle_window_visible_shortcut', { label: 'quick', shortcut: 'F7' });
  r.again = await attempt('set_capture_shortcut', { shortcut: ' f7 ' });
  r.elsewhere = await attempt('set_capture_shortcut', { shortcut: 'Ctrl + Alt + F9' });
  r.nokey = await attempt('set_capture_shortcut', { shortcut: 'Ctrl + F24' });
  r.bad = await attempt('set_capture_shortcut', { shortcut: 'Control + ArrowLeft + A' });
  r.a = await attempt('plugin:globalShortcut|register', { shortcut: 'F8' });
  r.b = await attempt('plugin:globalShortcut|register', { shortcut: 'Control + Shift + K' });
  r.super = await attempt('plugin:globalShortcut|register', { shortcut: 'Super + Shift + J' });
  let releasedA = false;
  await v.listen('global-shortcut://pressed', async (e) => {
    v.report({ pressed: e.payload.shortcut });
    if (e.payload.shortcut === 'F8' && !releasedA) {
      releasedA = true;
      const gone = await attempt('plugin:globalShortcut|unregister', { shortcut: 'f8' });
      const still = await attempt('plugin:globalShortcut|is_registered', { shortcut: 'F8' });
      v.report({ released: gone, still });
    }
  });
  v.report(r);
})();
JS
start_client "$CASE_DIR/t.js" main --hidden
wait_for 'grep -q "^TEST main {\"a\"" "$CASE_DIR/out.txt"' 20 || fail "no registrations: $(cat "$CASE_DIR/out.txt")"
r=$(reports main 1)
[ "$(json_get "$r" 'v["toggle"]')" = "set window visible shortcut success" ] || fail "toggle: $r"
[ "$(json_get "$r" 'v["again"]')" = 'rejected: Unable to register accelerator with `RegisterHotKey`.' ] || fail "duplicate: $r"
[ "$(json_get "$r" 'v["elsewhere"]')" = 'rejected: Unable to register accelerator with `RegisterHotKey`.' ] || fail "held elsewhere: $r"
[ "$(json_get "$r" 'v["nokey"]')" = 'rejected: Unable to register accelerator (unknown VKCode for this char).' ] || fail "no key code: $r"
[ "$(json_get "$r" 'v["bad"]')" = 'rejected: invalid shortcut "Control + ArrowLeft + A": more than one key ("ArrowLeft" and "A")' ] || fail "bad text: $r"
[ "$(json_get "$r" 'v["a"]')" = null ] && [ "$(json_get "$r" 'v["b"]')" = null ] &&
    [ "$(json_get "$r" 'v["super"]')" = null ] || fail "page registrations: $r"

visible() { [ -n "$(client_windows "$CLIENT_PID")" ]; }
visible && fail "a window is visible before any key"
xdotool key --clearmodifiers F7
wait_for visible 5 || fail "F7 did not show the quick window"
xdotool key --clearmodifiers F7
wait_for '! visible' 5 || fail "F7 again did not hide the quick window"

xdotool key --clearmodifiers F8
wait_for 'grep -q "^TEST main {\"released\"" "$CASE_DIR/out.txt"' 10 || fail "F8 did not fire: $(cat "$CASE_DIR/out.txt")"
[ "$(reports main)" = '{"released":null,"still":false}' ] || fail "release: $(reports main)"
xdotool key --clearmodifiers F8
xdotool key --clearmodifiers ctrl+shift+k
wait_for 'grep -q "^TEST main {\"pressed\":\"Control + Shift + K\"}" "$CASE_DIR/out.txt"' 10 || fail "Ctrl+Shift+K did not fire"
sleep 0.5
[ "$(grep -c '^TEST main {"pressed":"F8"}' "$CASE_DIR/out.txt")" = 1 ] || fail "F8 fired after its release: $(cat "$CASE_DIR/out.txt")"
# A held combination repeats at the keyboard's rate, and every repeat is delivered.
xdotool keydown --clearmodifiers ctrl+shift+k
sleep 1.5
xdotool keyup ctrl+shift+k
sleep 0.5
n=$(grep -c '^TEST main {"pressed":"Control + Shift + K"}' "$CASE_DIR/out.txt")
[ "$n" -ge 4 ] || fail "holding Ctrl+Shift+K gave $n presses in all"
# The lock keys must not stop a combination from matching. The display outlives the case,
# so Num Lock is switched back off.
xdotool key Num_Lock
xdotool key super+shift+j
xdotool key Num_Lock
wait_for 'grep -q "^TEST main {\"pressed\":\"Super + Shift + J\"}" "$CASE_DIR/out.txt"' 10 || fail "Super+Shift+J did not fire with Num Lock on"
stop_client
