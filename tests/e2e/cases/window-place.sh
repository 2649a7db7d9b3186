# The main window opens centred on the first start, keeps its place when it is hidden and shown
# again, and opens there again on the next start (the tray's Quit saves it).
source "$E2E_ROOT/tools/sni-watcher.sh"
W=$SNI_WATCHER
mkdir -p "$CONFIG_DIR"
echo '{"locale":"ja"}' >"$CONFIG_DIR/settings.json"
start_sni_watcher "$CASE_DIR/sni.txt"

main_window() { xdotool search --all --onlyvisible --pid "$CLIENT_PID" --name 'Vostrel' 2>/dev/null | head -1; }
pos() { xdotool getwindowgeometry "$1" | sed -n 's/.*Position: \([0-9-]*,[0-9-]*\).*/\1/p'; }
size() { xdotool getwindowgeometry "$1" | sed -n 's/.*Geometry: \([0-9]*x[0-9]*\).*/\1/p'; }
start() {
    start_client "" "" "$@"
    wait_for '[ -n "$(main_window)" ]' 30 || fail "no main window"
    wait_for '[ -s "$CASE_DIR/sni.txt" ] && "$W" menu "$CASE_DIR/sni.txt" >/dev/null 2>&1' 20 ||
        fail "no tray item"
    wid=$(main_window)
    sleep 0.5
}
quit() {
    "$W" click "$CASE_DIR/sni.txt" "終了する"
    wait "$CLIENT_PID"
    CLIENT_PID=
}
trap 'stop_client; kill $SNI_WATCHER_PID 2>/dev/null' EXIT

start
IFS=x read -r w h <<<"$(size "$wid")"
IFS=, read -r x y <<<"$(pos "$wid")"
screen_w=$(xdpyinfo | sed -n 's/.*dimensions: *\([0-9]*\)x.*/\1/p')
cx=$(((screen_w - w) / 2))
[ $((x - cx)) -le 20 ] && [ $((cx - x)) -le 20 ] || fail "first start at $x,$y, not centred ($cx for a ${w}px window)"

xdotool windowmove "$wid" 210 140
sleep 0.5
placed=$(pos "$wid")
xdotool windowactivate --sync "$wid" key alt+F4 # closing only hides it
wait_for '[ -z "$(main_window)" ]' 5 || fail "the main window was not hidden"
"$W" secondary "$CASE_DIR/sni.txt"
wait_for '[ -n "$(main_window)" ]' 5 || fail "the main window did not come back"
sleep 0.5
[ "$(pos "$(main_window)")" = "$placed" ] || fail "shown again at $(pos "$(main_window)"), not $placed"

quit
start
[ "$(pos "$wid")" = "$placed" ] || fail "next start at $(pos "$wid"), not $placed"
quit
