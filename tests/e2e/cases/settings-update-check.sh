# The settings page's automatic check at start, against a loopback update server offering a
# new major version: a per-user install asks the forced OK/Cancel question and cancelling it
# ends the client with code 0; the build folder (no per-user marker, like the .deb's system
# folder) is told that the system's package manager updates it, and the client keeps running.
# The dialogs are photographed into $VOSTREL_E2E_SHOTS (default BUILD/e2e-shots).
SHOTS=${VOSTREL_E2E_SHOTS:-$BUILD/e2e-shots}
mkdir -p "$SHOTS" "$CASE_DIR/www/updater"
cat >"$CASE_DIR/www/updater/update.json" <<'JSON'
{"version": "1.0.0", "notes": "- Tables keep merged cells\n- <b>not bold</b>: the notes are plain text",
 "pub_date": "2026-12-01T00:00:00Z",
 "platforms": {"linux-x86_64": {"url": "http://127.0.0.1:1/none.tar.gz", "signature": "none"}}}
JSON
PORT=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server "$PORT" --bind 127.0.0.1 --directory "$CASE_DIR/www" >"$CASE_DIR/http.log" 2>&1 &
HTTP_PID=$!
trap 'kill $HTTP_PID ${CLIENT_PID:-} 2>/dev/null' EXIT
wait_for "curl -sf http://127.0.0.1:$PORT/updater/update.json >/dev/null" 10 || fail "no update server"
export VOSTREL_TEST_UPDATE_ENDPOINT=http://127.0.0.1:$PORT/updater/update.json

dialog() { xdotool search --onlyvisible --name '^New Version! v1\.0\.0$' 2>/dev/null | head -1; }

# A per-user install: the program in a folder of the user's that carries the marker.
APP=$HOME/apps/vostrel
mkdir -p "$APP"
cp "$BUILD/vostrel" "$BUILD/screencapture" "$APP/"
touch "$APP/per-user-install"
"$APP/vostrel" --hidden >"$CASE_DIR/out.txt" 2>"$CASE_DIR/err.txt" &
CLIENT_PID=$!
wait_for '[ -n "$(dialog)" ]' 60 || fail "no forced update question"
sleep 0.5
import -window root "$SHOTS/settings-update-forced.png"
[ "$(xdotool getwindowname "$(dialog)")" = 'New Version! v1.0.0' ] || fail "title"
xdotool windowactivate --sync "$(dialog)" 2>/dev/null || true
xdotool key Escape
wait_for '! kill -0 $CLIENT_PID 2>/dev/null' 10 || fail "cancelling the forced update did not end the client"
wait "$CLIENT_PID"
rc=$?
CLIENT_PID=
[ "$rc" = 0 ] || fail "the client ended with $rc"
grep -q '"version"' "$CASE_DIR/http.log" 2>/dev/null || grep -q 'GET /updater/update.json' "$CASE_DIR/http.log" ||
    fail "the manifest was not asked for: $(cat "$CASE_DIR/http.log")"

# The build folder is not the user's install: the package manager's message, no question.
start_client "" "" --hidden
wait_for '[ -n "$(dialog)" ]' 60 || fail "no message for the managed install: $(cat "$CASE_DIR/err.txt" | tail -5; xdotool search --onlyvisible --name . | while read w; do xdotool getwindowname $w; done; cat "$CASE_DIR/http.log")"
sleep 0.5
import -window root "$SHOTS/settings-update-managed.png"
xdotool windowactivate --sync "$(dialog)" 2>/dev/null || true
xdotool key Escape
wait_for '[ -z "$(dialog)" ]' 5 || fail "the message stayed"
sleep 1
kill -0 "$CLIENT_PID" 2>/dev/null || fail "the client ended after the managed message"
stop_client
