# The capture shortcut starts the screenshot program; pressing it again while that runs
# starts nothing more.
cat >"$CASE_DIR/t.js" <<'JS'
(async () => {
  const v = window.__vostrel;
  v.report({ capture: await v.invoke('set_capture_shortcut', { shortcut: 'shift + F6' }) });
})();
JS
start_client "$CASE_DIR/t.js" settings --hidden
wait_for '[ -n "$(reports settings)" ]' 20 || fail "no answer: $(cat "$CASE_DIR/out.txt")"
[ "$(reports settings)" = '{"capture":"set capture shortcut success"}' ] || fail "$(reports settings)"
captures() { pgrep -f "^$BUILD/screencapture" | wc -l; }
[ "$(captures)" = 0 ] || fail "a screenshot program runs before the key"
xdotool key --clearmodifiers shift+F6
wait_for '[ "$(captures)" = 1 ]' 10 || fail "the shortcut did not start a capture"
xdotool key --clearmodifiers shift+F6
sleep 1
[ "$(captures)" = 1 ] || fail "a second press started another capture ($(captures) running)"
stop_client
