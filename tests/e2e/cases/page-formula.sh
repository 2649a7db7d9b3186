# The formula page in the real client with the local service and the fake vendors: two
# images chosen one after the other are recognised in one registered run, all results are
# shown rendered, and the LaTeX copy (read back from the X clipboard) holds one line per text
# region with "$" around each formula.
source "$E2E_ROOT/tools/file-dialogs.sh"
start_stack_case
convert -size 300x90 xc:white -fill black -pointsize 30 -draw 'text 20,58 "S = pi r^2"' one.png || fail "convert"
convert -size 300x90 xc:white -fill black -pointsize 30 -draw 'text 20,58 "E = m c^2"' two.png || fail "convert"

{
    batch_driver_head
    cat <<'JS'
(async () => {
  const b = window.__batch;
  const $$ = (s) => Array.from(document.querySelectorAll(s));
  const step = (name, extra = {}) => b.report({ step: name, ...b.state(), ...extra });
  try {
    await b.ready();
    b.click('.sidebar a.sidebar-link[href="/image-to-latex"]');
    await b.waitFor(() => document.querySelector('[data-page="image-to-latex"] .batch-page'));
    for (const n of [1, 2]) {
      b.click('[data-batch-choose]');
      step(`choose${n}`);
      await b.waitFor(() => b.state().names.length === n, 90000);
    }
    b.click('[data-batch-submit="submit"]');
    await b.waitFor(() => b.state().form === 'result' || b.state().statuses.includes('failed'), 90000);
    if (b.state().form !== 'result') throw new Error(`a recognition failed: ${JSON.stringify(b.state().errors)}`);
    const looked = b.resumed();
    step('listed');
    await looked;
    b.click('[data-batch-submit="result"]');
    await b.waitFor(() => $$('.formula-preview .katex').length === 2, 60000);
    b.click('[data-result="copy"]');
    await b.waitFor(() => b.toasts.length > 0);
    step('copied', { paragraphs: $$('.formula-preview > p').length });
  } catch (e) {
    step('error', { error: String((e && e.message) || e) });
  }
})();
JS
} >t.js

start_client "$CASE_DIR/t.js" main
await_step choose1 40
answer_dialog "$CASE_DIR/one.png"
await_step choose2 90
answer_dialog "$CASE_DIR/two.png"
await_step listed 120
r=$(step_of listed)
[ "$(json_get "$r" 'v["statuses"]')" = '["ok", "ok"]' ] || fail "tiles: $r"
screenshot page-formula-list
resume_driver
await_step copied 60
r=$(step_of copied)
[ "$(json_get "$r" 'v["toasts"]')" = '["Copied"]' ] || fail "copy notice: $r"
[ "$(json_get "$r" 'v["paragraphs"]')" = 2 ] || fail "paragraphs: $r"
screenshot page-formula-result
xclip -o -selection clipboard >clipboard.txt || fail "nothing on the clipboard"
printf '面积 $ S = \\pi r^{2} $ 。\n面积 $ S = \\pi r^{2} $ 。\n' | cmp - clipboard.txt ||
    fail "clipboard: $(cat clipboard.txt)"
stats=$(curl -s "http://127.0.0.1:$VPORT/__stats")
[ "$(json_get "$stats" 'v["xunfei_latex"]')" = '{"verified": 2, "refused": 0}' ] || fail "vendor: $stats"
# One registered run, then one grant per image.
[ "$(grep -c 'sign/batch/new 200 code=1' stack/service.log)" = 1 ] || fail "registration: $(cat stack/service.log)"
[ "$(grep -c 'sign/latex 200 code=1' stack/service.log)" = 2 ] || fail "grants: $(cat stack/service.log)"
