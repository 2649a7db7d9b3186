# Closing main, quick or settings hides it; showing it again finds the same page, not a
# reloaded one.
cat >"$CASE_DIR/t.js" <<'JS'
(async () => {
  const me = __vostrel_label();
  window.__born = window.__born || Math.random();
  await __vostrel.invoke('show_window', { label: me });
  __vostrel.report({ step: 'shown', born: window.__born });
  // The test closes this window now; then the page asks for it to come back.
  await new Promise((r) => setTimeout(r, 4000));
  await __vostrel.invoke('show_window', { label: me });
  __vostrel.report({ step: 'again', born: window.__born });
})();
JS
sed -i '1i const __vostrel_label = () => window.__VOSTREL_IPC__.label;' "$CASE_DIR/t.js"
for label in main quick settings; do
    start_client "$CASE_DIR/t.js" "$label" --hidden
    title=Vostrel
    [ "$label" = settings ] && title=Settings
    wait_for '[ -n "$(reports "$label")" ]' 20 || fail "$label did not report"
    wait_for '[ -n "$(client_windows "$CLIENT_PID" "^$title$")" ]' 10 || fail "$label not shown"
    wid=$(client_windows "$CLIENT_PID" "^$title$" | head -1)
    xdotool windowactivate --sync "$wid" 2>/dev/null
    xdotool key --clearmodifiers alt+F4
    wait_for '[ -z "$(client_windows "$CLIENT_PID" "^$title$")" ]' 3 || fail "$label not hidden by close"
    kill -0 "$CLIENT_PID" || fail "closing $label ended the client"
    wait_for '[ "$(grep -c "^TEST $label " "$CASE_DIR/out.txt")" -ge 2 ]' 10 || fail "$label did not come back"
    first=$(json_get "$(reports "$label" 1)" 'v["born"]')
    second=$(json_get "$(reports "$label" 2)" 'v["born"]')
    [ "$first" = "$second" ] || fail "$label page was reloaded ($first, $second)"
    wait_for '[ -n "$(client_windows "$CLIENT_PID" "^$title$")" ]' 5 || fail "$label not shown again"
    stop_client
done
