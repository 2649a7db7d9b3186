# The login window as pages ask for it: built shown at 700 x 490, fixed size, no taskbar
# button; a second request while it is open brings the same page forward without a reload;
# after a close the next request builds a fresh window with its own texts, each a query value
# whatever it holds; two requests at once give one window. The settings window drives it;
# each login page announces its load by an event, so a reload would show as a second one.
cat >"$CASE_DIR/t.js" <<JS
const GATES = '$HOME';
JS
cat >>"$CASE_DIR/t.js" <<'JS'
(async () => {
  const label = window.__VOSTREL_IPC__.label;
  const inv = (cmd, args) => __vostrel.invoke(cmd, args);
  const emit = (event, payload) => inv('plugin:event|emit', { event, payload });
  const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
  const until = async (cond, ms = 20000) => {
    const end = Date.now() + ms;
    while (!(await cond())) {
      if (Date.now() > end) throw new Error('timed out');
      await sleep(50);
    }
  };
  if (label === 'login') {
    const id = Math.random().toString(36).slice(2);
    const query = new URLSearchParams(location.search);
    await until(() => document.querySelector('[data-page="login"]'));
    const info = () => ({
      id,
      search: location.search,
      section: query.get('section'),
      service: query.get('service'),
      form: !!document.querySelector('.login-form'),
    });
    __vostrel.listen('e2e://ask', () => emit('e2e://answer', info()));
    emit('e2e://loaded', info());
    return;
  }
  if (label !== 'settings') return;
  const loaded = [];
  const answers = [];
  await __vostrel.listen('e2e://loaded', (e) => loaded.push(e.payload));
  await __vostrel.listen('e2e://answer', (e) => answers.push(e.payload));
  const gate = (name) =>
    until(() => inv('plugin:fs|read_text_file', { path: GATES + '/' + name }).then(() => true, () => false), 60000);
  const loginVisible = () => inv('plugin:window|is_visible', { label: 'login' }).catch((e) => 'error: ' + e);
  const r = {};
  try {
    r.answer = await inv('show_login_window', { section: 'login', service: 'single' });
    await until(() => loaded.length === 1);
    r.first = loaded[0];
    __vostrel.report({ step: 'open', first: r.first });
    await gate('checked');

    await inv('show_login_window', { section: 'other', service: 'texts' });
    await sleep(1500);
    await emit('e2e://ask');
    await until(() => answers.length === 1);
    r.again = answers[0];
    r.loadsAfterAgain = loaded.length;
    r.visibleAgain = await loginVisible();

    await inv('plugin:window|close', { label: 'login' });
    await sleep(800);
    r.afterClose = await loginVisible();
    await inv('show_login_window', { section: 'a&service=evil#x', service: 'two words?' });
    await until(() => loaded.length === 2);
    r.second = loaded[1];

    await inv('plugin:window|close', { label: 'login' });
    await sleep(800);
    await Promise.all([
      inv('show_login_window', { section: 'login', service: 'one' }),
      inv('show_login_window', { section: 'login', service: 'two' }),
    ]);
    await until(() => loaded.length >= 3);
    await sleep(1500);
    r.loadsAfterBurst = loaded.length;
  } catch (e) {
    r.error = String(e && e.message || e);
  }
  __vostrel.report({ step: 'done', ...r });
  await gate('counted');
  __vostrel.exit(0);
})();
JS
start_client "$CASE_DIR/t.js" "" --hidden
trap stop_client EXIT
wait_for 'reports settings | grep -q "\"open\""' 40 || fail "no login window: $(cat "$CASE_DIR/out.txt" "$CASE_DIR/err.txt")"
first=$(reports settings)
[ "$(json_get "$first" 'v["first"]["search"]')" = '?section=login&service=single' ] || fail "first query: $first"
[ "$(json_get "$first" 'v["first"]["form"]')" = true ] || fail "no login form: $first"
wait_for '[ "$(client_windows | wc -l)" = 1 ]' 10 || fail "visible windows: $(client_windows)"
w=$(client_windows)
geometry=$(xdotool getwindowgeometry "$w")
grep -q 'Geometry: 700x490' <<<"$geometry" || fail "login window size: $geometry"
hints=$(xprop -id "$w" WM_NORMAL_HINTS)
grep -q 'minimum size: 700 by 490' <<<"$hints" && grep -q 'maximum size: 700 by 490' <<<"$hints" ||
    fail "login window can be resized: $hints"
xprop -id "$w" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR || fail "login window has a taskbar button"
touch "$HOME/checked"

wait_for 'reports settings | grep -q "\"done\""' 60 || fail "driver did not finish: $(cat "$CASE_DIR/out.txt")"
done_=$(reports settings)
[ "$(json_get "$done_" 'v.get("error")')" = null ] || fail "driver: $done_"
[ "$(json_get "$done_" 'v["answer"]')" = null ] || fail "show_login_window answer: $done_"
# Brought forward, not reloaded: the same page, still on the first request's query.
[ "$(json_get "$done_" 'v["again"]["id"] == v["first"]["id"]')" = true ] || fail "reloaded: $done_"
[ "$(json_get "$done_" 'v["again"]["search"]')" = '?section=login&service=single' ] || fail "query changed: $done_"
[ "$(json_get "$done_" '[v["loadsAfterAgain"], v["visibleAgain"]]')" = '[1, true]' ] || fail "second request: $done_"
case "$(json_get "$done_" 'v["afterClose"]')" in error:*) ;; *) fail "login window not closed: $done_" ;; esac
# A fresh window with the new texts, each read back whole.
[ "$(json_get "$done_" 'v["second"]["id"] != v["first"]["id"]')" = true ] || fail "not rebuilt: $done_"
[ "$(json_get "$done_" '[v["second"]["section"], v["second"]["service"], v["second"]["form"]]')" = \
    '["a&service=evil#x", "two words?", false]' ] || fail "query values: $done_"
[ "$(json_get "$done_" 'v["loadsAfterBurst"]')" = 3 ] || fail "two requests at once: $done_"
[ "$(client_windows | wc -l)" = 1 ] || fail "windows after two requests: $(client_windows)"
touch "$HOME/counted"
wait_for '! kill -0 $CLIENT_PID 2>/dev/null' 10 || fail "client did not end"
wait "$CLIENT_PID"
rc=$?
CLIENT_PID=
[ $rc = 0 ] || fail "client ended with $rc"
true
