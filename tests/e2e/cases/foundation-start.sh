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
