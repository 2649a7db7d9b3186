# Switching `locale` in the settings window re-renders the main and quick windows, retitles
# the main window and the tray menu; the main window is photographed in each language (the
# pictures are kept in $VOSTREL_E2E_SHOTS, default BUILD/e2e-shots, for a person to look at).
# The tests' StatusNotifierWatcher on the session bus reads the tray menu's labels.
SHOTS=${VOSTREL_E2E_SHOTS:-$BUILD/e2e-shots}
mkdir -p "$SHOTS"
W=$E2E_ROOT/tools/sni-watcher.py
"$W" serve "$CASE_DIR/sni.txt" &
WATCHER_PID=$!
owned() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.kde.StatusNotifierWatcher 2>/dev/null | grep -q true
}
wait_for owned 10 || fail "the watcher did not take its bus name"
cat >"$CASE_DIR/t.js" <<'JS'
(async () => {
  const ipc = window.__VOSTREL_IPC__;
  const label = ipc.label;
  const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
  const until = async (cond, ms = 15000) => {
    const end = Date.now() + ms;
    while (!cond()) {
      if (Date.now() > end) return false;
      await sleep(50);
    }
    return true;
  };
  const invoke = (cmd, args) => ipc.invoke(cmd, args);
  await until(() => document.querySelector('#app') && document.querySelector('#app').__vue__);
  const vm = document.querySelector('#app').__vue__;
  const state = () => ({
    locale: vm.$i18n.locale,
    menu: [...document.querySelectorAll('.sidebar-link')].map((a) => a.textContent.trim()),
  });
  __vostrel.listen('test://report', async (e) => {
    await sleep(700);
    __vostrel.report({ step: e.payload, ...state() });
  });
  if (label !== 'settings') return;
  await sleep(2500); // the other windows listen by now
  for (const locale of ['en', 'zh', 'zhtw', 'ja']) {
    await invoke('plugin:store|set', { path: 'settings.json', key: 'locale', value: locale });
    await sleep(300);
    await invoke('plugin:event|emit', { event: 'test://report', payload: locale });
    await sleep(2500); // time for the picture
  }
  await invoke('plugin:test|exit', { code: 0 });
})();
JS
start_client "$CASE_DIR/t.js" ""
trap 'stop_client; kill $WATCHER_PID 2>/dev/null' EXIT
for locale in en zh zhtw ja; do
    wait_for "grep -q '^TEST main .*\"step\":\"$locale\"' '$CASE_DIR/out.txt'" 30 || fail "no report for $locale: $(cat "$CASE_DIR/out.txt")"
    sleep 0.5
    "$W" menu "$CASE_DIR/sni.txt" >"$CASE_DIR/tray-$locale.json" || fail "tray menu unreadable"
    wid=$(xdotool search --all --onlyvisible --pid "$CLIENT_PID" --name . 2>/dev/null | head -1)
    [ -n "$wid" ] || fail "no visible main window"
    title=$(xdotool getwindowname "$wid")
    case $locale in ja) want='Vostrelオンライン変換' ;; *) want='Vostrel' ;; esac
    [ "$title" = "$want" ] || fail "main title in $locale: $title"
    import -window "$wid" "$SHOTS/frame-main-$locale.png" || fail "screenshot $locale"
done
wait "$CLIENT_PID"
CLIENT_PID=
step() { grep "^TEST $1 .*\"step\":\"$2\"" "$CASE_DIR/out.txt" | tail -1 | sed "s/^TEST $1 //"; }
for w in main quick settings; do
    for locale in en zh zhtw ja; do
        r=$(step $w $locale)
        [ "$(json_get "$r" 'v["locale"]')" = "$locale" ] || fail "$w translator in $locale: $r"
    done
done
# The tray menu follows: English first, then three other sets of labels, all different.
tray_en=$(cat "$CASE_DIR/tray-en.json")
[ "$(json_get "$tray_en" '"Quit" in v["labels"] and "Settings" in v["labels"]')" = true ] || fail "english tray: $tray_en"
menus="[$(cat "$CASE_DIR/tray-en.json"),$(cat "$CASE_DIR/tray-zh.json"),$(cat "$CASE_DIR/tray-zhtw.json"),$(cat "$CASE_DIR/tray-ja.json")]"
[ "$(json_get "$menus" 'len({json.dumps(m["labels"]) for m in v})')" = 4 ] ||
    fail "tray menu did not follow: $(cat "$CASE_DIR"/tray-*.json)"
[ "$(json_get "$(cat "$CASE_DIR/tray-zh.json")" '"Quit" in v["labels"]')" = false ] || fail "chinese tray: $(cat "$CASE_DIR/tray-zh.json")"

[ "$(json_get "$(step main en)" 'v["menu"]')" = '["Image to Text", "Image to Formula", "Image to Excel"]' ] || fail "english menu: $(step main en)"
[ "$(json_get "$(step main ja)" 'v["menu"][0]')" != "Image to Text" ] || fail "menu not re-rendered: $(step main ja)"
true
