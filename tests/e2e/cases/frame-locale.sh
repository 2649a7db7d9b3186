# Switching `locale` in the settings window re-renders the main and quick windows, retitles
# the main window and the tray menu; the main window is photographed in each language (the
# pictures are kept in $VOSTREL_E2E_SHOTS, default BUILD/e2e-shots, for a person to look at).
# A small StatusNotifierWatcher on the test's session bus reads the tray menu's labels.
SHOTS=${VOSTREL_E2E_SHOTS:-$BUILD/e2e-shots}
mkdir -p "$SHOTS"
cat >"$CASE_DIR/watcher.py" <<'PY'
import json, os, sys
from gi.repository import Gio, GLib

OUT = sys.argv[1]
XML = '''<node><interface name="org.kde.StatusNotifierWatcher">
<method name="RegisterStatusNotifierItem"><arg type="s" direction="in"/></method>
<method name="RegisterStatusNotifierHost"><arg type="s" direction="in"/></method>
<property name="RegisteredStatusNotifierItems" type="as" access="read"/>
<property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
<property name="ProtocolVersion" type="i" access="read"/>
<signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
<signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
<signal name="StatusNotifierHostRegistered"/>
</interface></node>'''
items = []
bus = Gio.bus_get_sync(Gio.BusType.SESSION)

def on_call(conn, sender, path, iface, method, params, inv):
    if method == "RegisterStatusNotifierItem":
        svc = params.unpack()[0]
        items.append((sender, svc) if svc.startswith("/") else (svc, "/StatusNotifierItem"))
    inv.return_value(None)

def on_get(conn, sender, path, iface, prop):
    if prop == "RegisteredStatusNotifierItems":
        return GLib.Variant("as", [n + o for n, o in items])
    if prop == "IsStatusNotifierHostRegistered":
        return GLib.Variant("b", True)
    return GLib.Variant("i", 0)

bus.register_object("/StatusNotifierWatcher", Gio.DBusNodeInfo.new_for_xml(XML).interfaces[0],
                    on_call, on_get, None)

def labels(layout):
    _id, props, children = layout
    out = [props["label"]] if "label" in props else []
    for c in children:
        out += labels(c)
    return out

def poll():
    snapshot = []
    for name, obj in items:
        try:
            menu = bus.call_sync(name, obj, "org.freedesktop.DBus.Properties", "Get",
                                 GLib.Variant("(ss)", ("org.kde.StatusNotifierItem", "Menu")),
                                 None, 0, 2000, None).unpack()[0]
            layout = bus.call_sync(name, menu, "com.canonical.dbusmenu", "GetLayout",
                                   GLib.Variant("(iias)", (0, -1, [])), None, 0, 2000, None)
            snapshot.append(labels(layout.unpack()[1]))
        except Exception as e:
            snapshot.append(["error: %s" % e])
    with open(OUT + ".tmp", "w") as f:
        json.dump(snapshot, f, ensure_ascii=False)
    os.replace(OUT + ".tmp", OUT)
    return True

Gio.bus_own_name_on_connection(bus, "org.kde.StatusNotifierWatcher", 0,
                               lambda *a: open(OUT + ".ready", "w").close(), None)
GLib.timeout_add(200, poll)
GLib.MainLoop().run()
PY
/usr/bin/python3 "$CASE_DIR/watcher.py" "$CASE_DIR/tray.json" &
WATCHER_PID=$!
wait_for "[ -e '$CASE_DIR/tray.json.ready' ]" 10 || fail "the watcher did not take its bus name"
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
    cp "$CASE_DIR/tray.json" "$CASE_DIR/tray-$locale.json"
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
[ "$(json_get "$tray_en" '"Quit" in v[0] and "Settings" in v[0]')" = true ] || fail "english tray: $tray_en"
menus="[$(cat "$CASE_DIR/tray-en.json"),$(cat "$CASE_DIR/tray-zh.json"),$(cat "$CASE_DIR/tray-zhtw.json"),$(cat "$CASE_DIR/tray-ja.json")]"
[ "$(json_get "$menus" 'len({json.dumps(m) for m in v})')" = 4 ] ||
    fail "tray menu did not follow: $(cat "$CASE_DIR"/tray-*.json)"
[ "$(json_get "$(cat "$CASE_DIR/tray-zh.json")" '"Quit" in v[0]')" = false ] || fail "chinese tray: $(cat "$CASE_DIR/tray-zh.json")"

[ "$(json_get "$(step main en)" 'v["menu"]')" = '["Image to Text", "Image to Formula", "Image to Excel"]' ] || fail "english menu: $(step main en)"
[ "$(json_get "$(step main ja)" 'v["menu"][0]')" != "Image to Text" ] || fail "menu not re-rendered: $(step main ja)"
true
