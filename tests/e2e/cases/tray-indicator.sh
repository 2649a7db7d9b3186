# The StatusNotifier tray under a watcher of the tests' own: the menu read over D-Bus in the
# stored language, retitled by update_tray_locale, the busy animation on the icon, the
# secondary activation showing main, and "Quit" ending the client with code 0, the running
# screenshot program killed, the window state saved and the icon folder removed.
source "$E2E_ROOT/tools/sni-watcher.sh"
W=$SNI_WATCHER
mkdir -p "$CONFIG_DIR"
echo '{"locale":"ja"}' >"$CONFIG_DIR/settings.json"
start_sni_watcher "$CASE_DIR/sni.txt"

# The page moves on each time the test shows it a window through the tray.
cat >"$CASE_DIR/t.js" <<'JS'
(async () => {
  const v = window.__vostrel;
  const shown = (label) => new Promise((resolve) => {
    const t = setInterval(async () => {
      if (await v.invoke('plugin:window|is_visible', { label })) { clearInterval(t); resolve(); }
    }, 100);
  });
  await shown('settings');
  v.report({ retitled: await v.invoke('update_tray_locale', { locale: 'zhtw' }) });
  v.report({ busy: await v.invoke('set_tray_icon', { isProcessing: true }) });
  await shown('quick');
  v.report({ idle: await v.invoke('set_tray_icon', { isProcessing: false }) });
  await shown('main');
  v.report({ main: true });
})();
JS
start_client "$CASE_DIR/t.js" main --hidden
wait_for '[ -s "$CASE_DIR/sni.txt" ]' 20 || fail "no item registered with the watcher"
menu() { "$W" menu "$CASE_DIR/sni.txt"; }
wait_for 'menu >/dev/null 2>&1' 10 || fail "the menu cannot be read"
m=$(menu)
[ "$(json_get "$m" 'v["labels"] == ["スクリーンショット", "ファイルを選択します", "クイックウィンドウを表示", "メインウィンドウを表示", "設定", "-", "終了する"]')" = true ] || fail "start-up menu: $m"
[ "$(json_get "$m" 'v["status"]')" = Active ] || fail "status: $m"
default_icon=$(json_get "$m" 'v["icon"]')

"$W" click "$CASE_DIR/sni.txt" "設定"
wait_for 'grep -q "^TEST main {\"busy\"" "$CASE_DIR/out.txt"' 10 || fail "settings did not show"
m=$(menu)
[ "$(json_get "$m" 'v["labels"] == ["屏幕截圖", "選擇文件", "顯示快速窗口", "顯示主窗口", "設置", "-", "退出"]')" = true ] || fail "retitled menu: $m"
icon() { json_get "$(menu)" 'v["icon"]'; }
wait_for '[ "$(icon)" != "$default_icon" ]' 5 || fail "the icon did not animate"
first=$(icon)
wait_for '[ "$(icon)" != "$first" ] && [ "$(icon)" != "$default_icon" ]' 5 || fail "the frames do not change"

"$W" click "$CASE_DIR/sni.txt" "顯示快速窗口"
wait_for 'grep -q "^TEST main {\"idle\"" "$CASE_DIR/out.txt"' 10 || fail "quick did not show"
wait_for '[ "$(icon)" = "$default_icon" ]' 5 || fail "the default icon did not come back"

"$W" secondary "$CASE_DIR/sni.txt"
wait_for 'grep -q "^TEST main {\"main\":true}" "$CASE_DIR/out.txt"' 10 || fail "secondary activation did not show main"

"$W" click "$CASE_DIR/sni.txt" "屏幕截圖"
wait_for 'pgrep -f "^$BUILD/screencapture" >/dev/null' 10 || fail "the screenshot program did not start"
icon_folder=$(ls -d "$XDG_CACHE_HOME"/*-tray-"$CLIENT_PID" 2>/dev/null)
[ -n "$icon_folder" ] || fail "no icon folder"
"$W" click "$CASE_DIR/sni.txt" "退出"
wait "$CLIENT_PID"
rc=$?
CLIENT_PID=
[ $rc = 0 ] || fail "quit ended with $rc"
pgrep -f "^$BUILD/screencapture" >/dev/null && fail "the screenshot program outlived the client"
[ -e "$icon_folder" ] && fail "the icon folder is still there"
[ -s "$CONFIG_DIR/.window-state" ] || fail "the window state was not saved"
true
