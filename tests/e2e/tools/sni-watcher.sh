# Sourced by cases that need a StatusNotifier desktop: start_sni_watcher STATE_FILE starts
# the tests' own watcher (sni-watcher.py), waits until it owns its bus name, and stops it
# when the case ends. SNI_WATCHER names the script for the read and click commands.
SNI_WATCHER=$E2E_ROOT/tools/sni-watcher.py

sni_watcher_owned() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.kde.StatusNotifierWatcher 2>/dev/null |
        grep -q true
}

start_sni_watcher() {
    "$SNI_WATCHER" serve "$1" &
    SNI_WATCHER_PID=$!
    trap 'kill $SNI_WATCHER_PID 2>/dev/null' EXIT
    wait_for sni_watcher_owned 10 || fail "the watcher did not take its bus name"
}
