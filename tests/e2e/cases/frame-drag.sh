# The page area is a drag region: pressing the mouse on it and moving moves the main window;
# a press on a sidebar link does not, and neither does a click whose button is up before the
# page has asked for the move.
cat >"$CASE_DIR/t.js" <<'JS'
(async () => {
  while (!document.querySelector('#app .page [data-page]')) await new Promise((r) => setTimeout(r, 50));
  __vostrel.report({ ready: true });
})();
JS
start_client "$CASE_DIR/t.js" "main"
trap stop_client EXIT
wait_for "grep -q '^TEST main {\"ready\":true}' '$CASE_DIR/out.txt'" 30 || fail "page not ready"
wid=$(xdotool search --all --onlyvisible --pid "$CLIENT_PID" --name . 2>/dev/null | head -1)
[ -n "$wid" ] || fail "no main window"
sleep 0.5
pos() { xdotool getwindowgeometry "$wid" | sed -n 's/.*Position: \([0-9-]*,[0-9-]*\).*/\1/p'; }
before=$(pos)
drag() { # drag X Y DX DY, relative to the window
    xdotool mousemove --window "$wid" "$1" "$2" mousedown 1
    sleep 0.3
    for i in 1 2 3 4 5; do xdotool mousemove_relative -- $(($3 / 5)) $(($4 / 5)); sleep 0.05; done
    xdotool mouseup 1
    sleep 0.5
}
drag 100 320 0 0 # settle: a click on the first sidebar link
drag 500 300 150 100
after=$(pos)
[ "$before" != "$after" ] || fail "window did not move: $before"
IFS=, read -r bx by <<<"$before"
IFS=, read -r ax ay <<<"$after"
[ $((ax - bx)) -gt 100 ] && [ $((ay - by)) -gt 60 ] || fail "moved from $before to $after"
drag 100 270 150 100 # on a link: no drag
[ "$(pos)" = "$after" ] || fail "a press on a link moved the window: $(pos)"
xdotool mousemove --window "$wid" 500 300 click 1 # press and release at once
sleep 0.5
xdotool mousemove_relative -- 150 100
sleep 0.5
[ "$(pos)" = "$after" ] || fail "a zero-length click left the window following the pointer: $(pos)"
xdotool key Escape
