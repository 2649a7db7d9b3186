# Fatal stops end with code 101 and write nothing to the log; a settings file that cannot be
# loaded is kept aside and the client runs on its defaults.

# The lock's folder cannot be made: 101 before anything else is touched.
touch "$CASE_DIR/not-a-folder"
XDG_DATA_HOME=$CASE_DIR/not-a-folder timeout 10 "$BUILD/vostrel" >/dev/null 2>"$CASE_DIR/err.txt"
rc=$?
[ $rc -eq 101 ] || fail "lock folder not creatable: exit $rc"
[ ! -e "$CONFIG_DIR" ] || fail "the roaming folder was touched before the lock"

# The log cannot be opened: the start fails with the shell's text, and no log exists.
mkdir -p "$CONFIG_DIR"
touch "$CONFIG_DIR/logs"
timeout 20 "$BUILD/vostrel" >/dev/null 2>"$CASE_DIR/err.txt"
rc=$?
[ $rc -eq 101 ] || fail "log not openable: exit $rc"
grep -q '^error while running the application: ' "$CASE_DIR/err.txt" || fail "message: $(cat "$CASE_DIR/err.txt")"
rm "$CONFIG_DIR/logs"

# A damaged settings file: kept as settings.json.bad, named in the warning, defaults served,
# and the settings text still reaches the set-up hook unparsed (capture mode "general").
printf '[1,2' >"$CONFIG_DIR/settings.json"
cat >"$CASE_DIR/t.js" <<'JS'
(async () => {
  const r = {};
  r.locale = await __vostrel.invoke('plugin:store|get', { key: 'locale' });
  r.mode = await __vostrel.invoke('g_read', { key: 'capture_mode' });
  await __vostrel.invoke('plugin:store|save', {});
  __vostrel.report(r);
  __vostrel.exit(0);
})();
JS
run_client "$CASE_DIR/t.js" main 30 --hidden || fail "client ended with $?"
[ "$(reports main)" = '{"locale":"auto","mode":"general"}' ] || fail "defaults: $(reports main)"
[ "$(cat "$CONFIG_DIR/settings.json.bad")" = '[1,2' ] || fail "damaged file not kept"
grep -q "\[WARN\] .*settings.json.bad" "$LOG_FILE" || fail "no warning naming the kept file"
[ "$(json_get "$(cat "$CONFIG_DIR/settings.json")" 'len(v)')" = 19 ] || fail "save after a damaged file"
[ "$(stat -c %a "$CONFIG_DIR")" = 700 ] || fail "roaming folder mode $(stat -c %a "$CONFIG_DIR")"
[ "$(stat -c %a "$CONFIG_DIR/appid")" = 600 ] || fail "appid mode"
