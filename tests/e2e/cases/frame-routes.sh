# Every window shows its own route of the web interface, with the sidebar only in the main
# window; the login window opens on "/login" with its query; the page frame's facilities
# answer (theme, version, refused operations, close through the window's close request).
cat >"$CASE_DIR/t.js" <<'JS'
(async () => {
  const label = window.__VOSTREL_IPC__.label;
  const until = async (cond, ms = 15000) => {
    const end = Date.now() + ms;
    while (!cond()) {
      if (Date.now() > end) return false;
      await new Promise((r) => setTimeout(r, 50));
    }
    return true;
  };
  await until(() => document.querySelector('#app .page [data-page]'));
  const q = (sel) => document.querySelector(sel);
  const r = {
    path: location.pathname,
    search: location.search,
    page: q('[data-page]') && q('[data-page]').getAttribute('data-page'),
    sidebar: !!q('.sidebar'),
    offset: !!q('.page.sidebar-offset'),
    links: [...document.querySelectorAll('.sidebar-link')].map((a) => a.getAttribute('href')),
    rootClass: q('#app') && q('#app').className,
    title: document.title,
  };
  if (label === 'main') {
    try { await __vostrel.invoke('plugin:fs|read_dir', { path: '/' }); } catch (e) { r.readDir = e; }
    try { await __vostrel.invoke('plugin:clipboard|read_text', {}); } catch (e) { r.readText = e; }
    try { await __vostrel.invoke('plugin:shell|open', { path: 'file:///etc/passwd' }); } catch (e) { r.openFile = e; }
    r.onTop = await __vostrel.invoke('plugin:window|set_always_on_top', { label: 'quick', value: true });
    r.theme = await __vostrel.invoke('plugin:window|theme', {});
    r.version = await __vostrel.invoke('plugin:app|version', {});
    try { await __vostrel.invoke('plugin:clipboard|read_image', {}); } catch (e) { r.readImage = e; }
    // A page's close goes the window manager's way: the settings window is hidden, not gone.
    await __vostrel.invoke('plugin:window|show', { label: 'settings' });
    await new Promise((res) => setTimeout(res, 300));
    r.shown = await __vostrel.invoke('plugin:window|is_visible', { label: 'settings' });
    await __vostrel.invoke('plugin:window|close', { label: 'settings' });
    await new Promise((res) => setTimeout(res, 300));
    r.closed = await __vostrel.invoke('plugin:window|is_visible', { label: 'settings' });
  }
  __vostrel.report(r);
  if (label === 'main') {
    await new Promise((res) => setTimeout(res, 800));
    await __vostrel.invoke('show_login_window', { section: 'login', service: 'single' });
  }
  if (label === 'login') setTimeout(() => __vostrel.exit(0), 500);
})();
JS
run_client "$CASE_DIR/t.js" "" 60 || fail "client ended with $?"
main=$(reports main)
quick=$(reports quick)
settings=$(reports settings)
login=$(reports login)
[ -n "$main" ] && [ -n "$quick" ] && [ -n "$settings" ] && [ -n "$login" ] || fail "a window did not report: $(grep ^TEST "$CASE_DIR/out.txt")"
case "$(json_get "$main" 'v["path"]')" in /|/index.html) ;; *) fail "main path: $main" ;; esac
[ "$(json_get "$main" 'v["page"]')" = image-ocr ] || fail "main page: $main"
[ "$(json_get "$main" '[v["sidebar"], v["offset"]]')" = '[true, true]' ] || fail "main sidebar: $main"
[ "$(json_get "$main" 'v["links"]')" = '["/", "/image-to-latex", "/image-to-excel"]' ] || fail "main links: $main"
[ "$(json_get "$main" 'v["rootClass"]')" = 'light win' ] || fail "root classes: $main"
for w in quick settings login; do
    r=$(reports $w)
    [ "$(json_get "$r" 'v["path"]')" = "/$w" ] || fail "$w path: $r"
    [ "$(json_get "$r" 'v["page"]')" = "$w" ] || fail "$w page: $r"
    [ "$(json_get "$r" '[v["sidebar"], v["offset"]]')" = '[false, false]' ] || fail "$w sidebar: $r"
done
[ "$(json_get "$login" 'v["search"]')" = '?section=login&service=single' ] || fail "login query: $login"
case "$(json_get "$main" 'v["readDir"]')" in *"not on the allow-list"*) ;; *) fail "read_dir: $main" ;; esac
case "$(json_get "$main" 'v["readText"]')" in *"not on the allow-list"*) ;; *) fail "read_text: $main" ;; esac
case "$(json_get "$main" 'v["openFile"]')" in *"only http and https"*) ;; *) fail "open file: $main" ;; esac
[ "$(json_get "$main" 'v["onTop"]')" = null ] || fail "always on top: $main"
[ "$(json_get "$main" 'v["theme"]')" = light ] || fail "theme: $main"
[ "$(json_get "$main" 'v["version"]')" = 0.2.7 ] || fail "version: $main"
case "$(json_get "$main" 'v["readImage"]')" in *"only while pasting"*) ;; *) fail "read_image outside a paste: $main" ;; esac
[ "$(json_get "$main" '[v["shown"], v["closed"]]')" = '[true, false]' ] || fail "page close of settings: $main"
true
