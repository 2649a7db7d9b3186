# A pasted image reaches the page through the shell, and only as part of a real paste: a
# page's read before any paste keystroke is refused; Ctrl+V in the window lets its paste
# handler read the clipboard's image once, as a PNG data URL.
cat >"$CASE_DIR/owner.py" <<'PY'
# Owns the clipboard with a 3x2 red image until killed.
import sys
import gi
gi.require_version('Gtk', '3.0')
gi.require_version('Gdk', '3.0')
from gi.repository import Gdk, GdkPixbuf, Gtk
pix = GdkPixbuf.Pixbuf.new(GdkPixbuf.Colorspace.RGB, False, 8, 3, 2)
pix.fill(0xff0000ff)
cb = Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD)
cb.set_image(pix)
open(sys.argv[1], 'w').close()
Gtk.main()
PY
/usr/bin/python3 "$CASE_DIR/owner.py" "$CASE_DIR/owned" &
OWNER_PID=$!
trap 'kill $OWNER_PID 2>/dev/null; stop_client' EXIT
wait_for "[ -e '$CASE_DIR/owned' ]" 10 || fail "no clipboard owner"
cat >"$CASE_DIR/t.js" <<'JS'
(async () => {
  const v = window.__vostrel;
  while (!document.querySelector('#app .page')) await new Promise((r) => setTimeout(r, 50));
  try { await v.invoke('plugin:clipboard|read_image', {}); v.report({ early: 'read' }); }
  catch (e) { v.report({ early: e }); }
  // Ahead of the page's own paste handler (the batch page reads pasted images too, and a
  // paste allows one read).
  document.addEventListener('paste', async (e) => {
    e.stopPropagation();
    const r = {};
    try { r.image = (await v.invoke('plugin:clipboard|read_image', {})) || null; } catch (e) { r.error = e; }
    try { await v.invoke('plugin:clipboard|read_image', {}); r.again = 'read'; } catch (e) { r.again = e; }
    v.report(r);
    setTimeout(() => v.exit(0), 300);
  }, true);
  v.report({ ready: true });
})();
JS
start_client "$CASE_DIR/t.js" "main"
wait_for "grep -q '^TEST main {\"ready\":true}' '$CASE_DIR/out.txt'" 30 || fail "page not ready: $(cat "$CASE_DIR/out.txt")"
wid=$(xdotool search --all --onlyvisible --pid "$CLIENT_PID" --name . 2>/dev/null | head -1)
[ -n "$wid" ] || fail "no main window"
xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid"
sleep 0.3
xdotool key --clearmodifiers ctrl+v
wait_for "grep -q '^TEST main .*\"again\"' '$CASE_DIR/out.txt'" 15 || fail "no paste seen: $(cat "$CASE_DIR/out.txt")"
early=$(reports main 1)
case "$(json_get "$early" 'v["early"]')" in *"only while pasting"*) ;; *) fail "read before a paste: $early" ;; esac
r=$(reports main)
case "$(json_get "$r" 'v.get("image") or ""')" in data:image/png\;base64,iVBOR*) ;; *) fail "pasted image: $r" ;; esac
case "$(json_get "$r" 'v["again"]')" in *"only while pasting"*) ;; *) fail "second read: $r" ;; esac
