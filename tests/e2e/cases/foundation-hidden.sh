# Started with --hidden (once or twice) nothing is shown, but the pages run.
cat >"$CASE_DIR/t.js" <<'JS'
__vostrel.report({ path: location.pathname });
JS
for args in "--hidden" "--hidden --hidden"; do
    start_client "$CASE_DIR/t.js" "main,quick,settings" $args
    wait_for '[ "$(grep -c "^TEST " "$CASE_DIR/out.txt")" -ge 3 ]' 60 || fail "pages did not load with $args"
    [ -z "$(client_windows "$CLIENT_PID")" ] || fail "a window is visible with $args"
    [ "$(reports main)" = '{"path":"/index.html"}' ] || fail "main page: $(reports main)"
    [ "$(reports quick)" = '{"path":"/quick"}' ] || fail "quick page: $(reports quick)"
    [ "$(reports settings)" = '{"path":"/settings"}' ] || fail "settings page: $(reports settings)"
    stop_client
done
