# Without a StatusNotifierWatcher the tray is an XEmbed icon: it embeds in trayer, a right
# click opens the menu without showing a window, and a left click shows the main window.
trayer --edge bottom --align left --widthtype request --height 32 --SetDockType false \
    --transparent false >"$CASE_DIR/trayer.log" 2>&1 &
TRAYER_PID=$!
trap 'kill $TRAYER_PID 2>/dev/null' EXIT
panel=
wait_for 'panel=$(xdotool search --onlyvisible --class trayer | tail -1); [ -n "$panel" ]' 10 ||
    fail "trayer did not start"

# The embedded icon is a window of the client too (named after the program in lower case);
# only windows titled with the product name are the client's own windows.
shown_windows() {
    local w
    for w in $(client_windows "$CLIENT_PID"); do
        [ "$(xdotool getwindowname "$w")" = Vostrel ] && echo "$w"
    done
}
start_client "" "" --hidden
# trayer grows from nothing to the icon's width once the icon is embedded.
width() { eval "$(xdotool getwindowgeometry --shell "$panel")"; echo "$WIDTH"; }
wait_for '[ "$(width)" -ge 16 ]' 20 || fail "the icon was not embedded (panel $(width) wide)"
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$panel")"
[ -z "$(shown_windows)" ] || fail "a window is visible at a hidden start"

all_windows() { xdotool search --onlyvisible --pid "$CLIENT_PID" 2>/dev/null | wc -l; }
before=$(all_windows)
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 3
wait_for '[ "$(all_windows)" -gt "$before" ]' 5 || fail "a right click did not open the menu"
[ -z "$(shown_windows)" ] || fail "a right click showed a window"
xdotool key Escape
sleep 0.3

xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
wait_for '[ -n "$(shown_windows)" ]' 10 || fail "a left click did not show main"
stop_client
