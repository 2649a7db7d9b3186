# The settings page registers the stored show/hide shortcut at start; a combination recorded
# from real key presses in its recorder replaces it (the new one toggles the quick window, the
# old one no longer does) and is written to settings.json; clearing it with the side button
# releases it and stores the empty text.
mkdir -p "$CONFIG_DIR"
printf '{"shortcuts_toggle_quick":"F9"}' >"$CONFIG_DIR/settings.json"
cat >"$CASE_DIR/t.js" <<'JS'
(async () => {
  const v = window.__vostrel;
  const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
  const until = async (cond, ms = 60000) => {
    const end = Date.now() + ms;
    while (!cond()) {
      if (Date.now() > end) return false;
      await sleep(50);
    }
    return true;
  };
  const main = () => document.querySelector('[data-recorder="toggle_quick"] .shortcut-main');
  const side = () => document.querySelector('[data-recorder="toggle_quick"] .shortcut-side');
  await until(main);
  // F10 is this script's own signal from the case: clear the recorded combination.
  await v.invoke('plugin:globalShortcut|register', { shortcut: 'F10' });
  await v.listen('global-shortcut://pressed', async (e) => {
    if (e.payload.shortcut !== 'F10') return;
    side().click();
    await until(() => !side());
    v.report({ cleared: main().textContent.trim() });
  });
  await v.invoke('show_window', { label: 'settings' });
  document.querySelector('[data-menu="quick"]').click();
  await sleep(500);
  v.report({ stored: main().textContent.trim() });
  main().click();
  await sleep(200);
  v.report({ recording: main().textContent.trim() });
  await until(() => main().textContent.trim() === '⇧ + F8');
  await sleep(300);
  v.report({ recorded: main().textContent.trim() });
})();
JS
start_client "$CASE_DIR/t.js" settings --hidden
quick_shown() { [ -n "$(client_windows "$CLIENT_PID" '^Vostrel$')" ]; }
wait_for 'grep -q "^TEST settings {\"recording\"" "$CASE_DIR/out.txt"' 60 ||
    fail "the recorder did not start: $(cat "$CASE_DIR/out.txt")"
[ "$(reports settings 1)" = '{"stored":"F9"}' ] || fail "stored: $(reports settings 1)"
[ "$(reports settings 2)" = '{"recording":"Set New Shortcuts"}' ] || fail "prompt: $(reports settings 2)"

# The settings window has the focus: the keys reach the recorder.
wid=$(client_windows "$CLIENT_PID" '^Settings$' | head -1)
[ -n "$wid" ] || fail "the settings window is not shown"
xdotool windowactivate --sync "$wid" 2>/dev/null || true
xdotool key --clearmodifiers shift+F8
wait_for 'grep -q "^TEST settings {\"recorded\"" "$CASE_DIR/out.txt"' 10 ||
    fail "the recorder did not take Shift+F8: $(cat "$CASE_DIR/out.txt")"
wait_for 'grep -q "Shift + F8" "$CONFIG_DIR/settings.json"' 5 ||
    fail "not stored: $(cat "$CONFIG_DIR/settings.json")"
grep -q '"shortcuts_toggle_quick":"Shift + F8"' "$CONFIG_DIR/settings.json" ||
    fail "stored as: $(cat "$CONFIG_DIR/settings.json")"

quick_shown && fail "the quick window is shown before any shortcut"
xdotool key --clearmodifiers F9
sleep 1
quick_shown && fail "the replaced F9 still toggles the quick window"
xdotool key --clearmodifiers shift+F8
wait_for quick_shown 5 || fail "the recorded Shift+F8 does not show the quick window"
xdotool key --clearmodifiers shift+F8
wait_for '! quick_shown' 5 || fail "the recorded Shift+F8 does not hide the quick window"

xdotool key --clearmodifiers F10
wait_for 'grep -q "^TEST settings {\"cleared\"" "$CASE_DIR/out.txt"' 10 || fail "not cleared"
[ "$(reports settings)" = '{"cleared":"Set Shortcuts"}' ] || fail "after clearing: $(reports settings)"
wait_for 'grep -q "\"shortcuts_toggle_quick\":\"\"" "$CONFIG_DIR/settings.json"' 5 ||
    fail "the empty text was not stored: $(cat "$CONFIG_DIR/settings.json")"
xdotool key --clearmodifiers shift+F8
sleep 1
quick_shown && fail "the cleared Shift+F8 still toggles the quick window"
stop_client
