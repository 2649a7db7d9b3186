# A normal start shows the main window only; a second start exits 0 at once and leaves no
# trace in the first instance's log; after kill -9 a new start runs.
start_client
wait_for '[ -n "$(client_windows "$CLIENT_PID" "^Vostrel$")" ]' 20 || fail "main window not shown"
sleep 1
[ "$(client_windows "$CLIENT_PID" "^Vostrel$" | wc -l)" -eq 1 ] || fail "more than the main window is visible"
[ -z "$(client_windows "$CLIENT_PID" "^Settings$")" ] || fail "settings window visible at start"
wid=$(client_windows "$CLIENT_PID" "^Vostrel$")

# The main window cannot be made smaller than its minimum.
xdotool windowsize "$wid" 400 300
sleep 0.5
read -r w h < <(xdotool getwindowgeometry "$wid" | awk '/Geometry/ {split($2, a, "x"); print a[1], a[2]}')
[ "$w" -ge 950 ] && [ "$h" -ge 650 ] || fail "main window shrank to ${w}x${h}"

before=$(wc -c <"$LOG_FILE")
timeout 5 "$BUILD/vostrel" >/dev/null 2>&1
rc=$?
[ $rc -eq 0 ] || fail "second instance ended with $rc"
sleep 0.5
[ "$(wc -c <"$LOG_FILE")" -eq "$before" ] || fail "the first instance logged something for the second start"
[ "$(client_windows "$CLIENT_PID" "^Vostrel$" | wc -l)" -eq 1 ] || fail "second start changed the windows"

kill -9 "$CLIENT_PID"
wait "$CLIENT_PID" 2>/dev/null
start_client
wait_for '[ -n "$(client_windows "$CLIENT_PID" "^Vostrel$")" ]' 20 || fail "no start after kill -9"
stop_client

# Only the main window has a taskbar button; the settings window cannot be resized.
cat >"$CASE_DIR/show.js" <<'JS'
window.__VOSTREL_IPC__.label === 'main' &&
  __vostrel.invoke('show_window', { label: 'settings' }).then(() => __vostrel.invoke('show_window', { label: 'quick' }));
JS
start_client "$CASE_DIR/show.js" main
wait_for '[ -n "$(client_windows "$CLIENT_PID" "^Settings$")" ]' 20 || fail "settings window not shown"
wait_for '[ "$(client_windows "$CLIENT_PID" "^Vostrel$" | wc -l)" -eq 2 ]' 10 || fail "quick window not shown"
for wid in $(client_windows "$CLIENT_PID"); do
    name=$(xdotool getwindowname "$wid")
    state=$(xprop -id "$wid" _NET_WM_STATE)
    if [[ "$state" == *SKIP_TASKBAR* ]]; then skip=yes; else skip=no; fi
    size=$(xdotool getwindowgeometry "$wid" | awk '/Geometry/ {print $2}')
    echo "$name $size skip=$skip"
done >"$CASE_DIR/windows.txt"
cat "$CASE_DIR/windows.txt"
[ "$(grep -c 'skip=no' "$CASE_DIR/windows.txt")" -eq 1 ] || fail "not exactly one window with a taskbar button"
grep -q '^Vostrel 950x650 skip=no' "$CASE_DIR/windows.txt" || fail "main window is not the one with the taskbar button"
# The quick window has no minimum: it can be made small.
qid=$(for wid in $(client_windows "$CLIENT_PID" "^Vostrel$"); do
    [[ "$(xprop -id "$wid" _NET_WM_STATE)" == *SKIP_TASKBAR* ]] && echo "$wid"
done | head -1)
xdotool windowsize "$qid" 320 240
sleep 0.5
[ "$(xdotool getwindowgeometry "$qid" | awk '/Geometry/ {print $2}')" = 320x240 ] || fail "quick window kept a minimum: $(xdotool getwindowgeometry "$qid")"
sid=$(client_windows "$CLIENT_PID" "^Settings$")
xdotool windowsize "$sid" 1200 900
sleep 0.5
[ "$(xdotool getwindowgeometry "$sid" | awk '/Geometry/ {print $2}')" = 800x500 ] || fail "settings window was resized"
stop_client
