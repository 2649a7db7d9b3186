# Sourced by cases that answer the client's native dialogs with xdotool.
# dialog_windows: the dialog windows the window manager lists (file choosers, message boxes).
# answer_dialog PATH | --cancel | --accept: types PATH into the dialog that is up and accepts
# it, presses Esc, or presses Return (a message box); retries while the dialog stays up, since
# it takes keys only once it has the focus.

dialog_windows() {
    local w
    for w in $(xprop -root _NET_CLIENT_LIST | grep -o '0x[0-9a-f]*'); do
        xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DIALOG && echo "$w"
    done
}

answer_dialog() {
    local w= attempt
    wait_for '[ -n "$(dialog_windows)" ]' 60 || fail "no dialog came up for $1"
    for attempt in 1 2 3 4; do
        [ -n "$w" ] && ! dialog_windows | grep -qx "$w" && return 0
        w=$(dialog_windows | head -1)
        xdotool windowactivate --sync "$w" 2>/dev/null
        sleep 0.4
        case $1 in
            --cancel) xdotool key --clearmodifiers Escape ;;
            --accept) xdotool key --clearmodifiers Return ;;
            *)
                xdotool key --clearmodifiers ctrl+l
                sleep 0.3
                xdotool key --clearmodifiers ctrl+a
                xdotool type --delay 15 "$1"
                sleep 0.3
                xdotool key --clearmodifiers Return
                ;;
        esac
        # This dialog gone is enough: the page may already have opened the next one.
        wait_for "! dialog_windows | grep -qx '$w'" 3 && return 0
    done
    fail "the dialog did not take $1"
}
