# The bridge end to end: small and large calls both ways, the store and its change event in
# another window, page log lines, and pages that try to leave app://localhost.
cat >"$CASE_DIR/t.js" <<'JS'
(async () => {
  const ipc = window.__VOSTREL_IPC__;
  const r = {};
  if (ipc.label === 'quick') {
    __vostrel.listen('store://change', (e) => __vostrel.report({ change: e.payload }));
    __vostrel.listen('test://big', (e) => __vostrel.report({ big: e.payload.length }));
    return;
  }
  if (ipc.label !== 'main') return;
  await new Promise((res) => setTimeout(res, 1500)); // let the other pages listen
  const big = 'x'.repeat(3 * 1024 * 1024);
  await __vostrel.invoke('g_insert', { key: 'big', value: big });
  r.bigBack = (await __vostrel.invoke('g_read', { key: 'big' })).length;
  r.port = await __vostrel.invoke('plugin:store|get', { key: 'serve_local_port' });
  r.unknown = await __vostrel.invoke('plugin:store|get', { key: 'should_serve_local' });
  try { await __vostrel.invoke('plugin:store|get', { path: 'other.json', key: 'x' }); } catch (e) { r.frozen = e; }
  await __vostrel.invoke('plugin:store|set', { key: 'locale', value: 'ja' });
  await __vostrel.invoke('plugin:store|set', { key: 'capture_mode', value: ' dynamic ' });
  r.mode = await __vostrel.invoke('g_read', { key: 'capture_mode' });
  r.never = await __vostrel.invoke('g_read', { key: 'never_written' });
  r.rejections = [];
  for (const [cmd, args] of [['G_read', {}], ['g_read ', {}], ['show_window', {}],
      ['set_tray_icon', { isProcessing: 'true' }], ['set_tray_icon', { isProcessing: null }],
      ['g_insert', { key: 'k' }], ['show_login_window', {}]]) {
    try { await __vostrel.invoke(cmd, args); r.rejections.push('answered'); } catch (e) { r.rejections.push(e); }
  }
  await __vostrel.invoke('plugin:store|save', {});
  await __vostrel.invoke('plugin:log|log', { level: 3, message: 'page info line' });
  await __vostrel.invoke('plugin:log|log', { level: 2, message: 'page debug line' });
  await __vostrel.invoke('plugin:event|emit', { event: 'test://big', payload: 'y'.repeat(200000) });
  try { window.open('https://example.com/'); } catch (e) {}
  location.href = 'http://127.0.0.1:9/';
  await new Promise((res) => setTimeout(res, 1000));
  r.still = location.origin;
  __vostrel.report(r);
  setTimeout(() => __vostrel.exit(0), 1500);
})();
JS
run_client "$CASE_DIR/t.js" "main,quick" 40 --hidden || fail "client ended with $?"
r=$(grep '^TEST main ' "$CASE_DIR/out.txt" | tail -1 | sed 's/^TEST main //')
[ "$(json_get "$r" 'v["bigBack"]')" = 3145728 ] || fail "large call: $r"
[ "$(json_get "$r" 'v["port"]')" = 8888 ] || fail "store default: $r"
[ "$(json_get "$r" 'v["unknown"]')" = null ] || fail "unknown key: $r"
[ "$(json_get "$r" 'v["frozen"]')" = 'Store "other.json" not found' ] || fail "frozen store: $r"
[ "$(json_get "$r" 'v["still"]')" = 'app://localhost' ] || fail "page left the app: $r"
[ "$(json_get "$r" 'v["mode"]')" = dynamic ] || fail "capture mode did not follow the store: $r"
[ "$(json_get "$r" 'v["never"]')" = null ] || fail "g_read of an unknown key: $r"
expected='["command G_read not found", "command g_read  not found", "invalid args `label` for command `show_window`: command show_window missing required key label", "invalid args `isProcessing` for command `set_tray_icon`: invalid type: string \"true\", expected a boolean", "invalid args `isProcessing` for command `set_tray_icon`: invalid type: null, expected a boolean", "invalid args `value` for command `g_insert`: command g_insert missing required key value", "invalid args `section` for command `show_login_window`: command show_login_window missing required key section"]'
[ "$(json_get "$r" 'v["rejections"]')" = "$expected" ] || fail "rejections: $(json_get "$r" 'v["rejections"]')"
grep -q '^TEST quick {"change":{"key":"locale","path":"settings.json","value":"ja"}}' "$CASE_DIR/out.txt" || fail "no change event in quick"
grep -q '^TEST quick {"big":200000}' "$CASE_DIR/out.txt" || fail "large event not delivered"
grep -q '"locale":"ja"' "$CONFIG_DIR/settings.json" || fail "save did not write the file"
[ "$(stat -c %a "$CONFIG_DIR/settings.json")" = 600 ] || fail "settings file mode"
grep -q '\[webview\]\[INFO\] page info line' "$LOG_FILE" || fail "page info line missing"
! grep -q 'page debug line' "$LOG_FILE" || fail "page debug line written"
