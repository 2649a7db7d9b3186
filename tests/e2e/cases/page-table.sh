# The table page in the real client with the local service and the fake vendors: an image
# chosen in the open dialog is recognised, its workbook shown as a table, copied as CSV (read
# back from the X clipboard) and exported as .xlsx, byte for byte the workbook the vendor sent.
ROOT=$E2E_ROOT/../..
source "$E2E_ROOT/tools/file-dialogs.sh"
start_stack_case
convert -size 360x120 xc:white -fill none -stroke black -draw 'rectangle 10,10 350,110' \
    -draw 'line 180,10 180,110' -draw 'line 10,60 350,60' -stroke none -fill black -pointsize 22 \
    -draw 'text 30,45 "Name"' -draw 'text 200,45 "Count"' -draw 'text 30,95 "Apple"' \
    -draw 'text 200,95 "3"' table.png || fail "convert"

{
    batch_driver_head
    cat <<'JS'
(async () => {
  const b = window.__batch;
  const $$ = (s) => Array.from(document.querySelectorAll(s));
  const step = (name, extra = {}) => b.report({ step: name, ...b.state(), ...extra });
  try {
    await b.ready();
    b.click('.sidebar a.sidebar-link[href="/image-to-excel"]');
    await b.waitFor(() => document.querySelector('[data-page="image-to-excel"] .batch-page'));
    b.click('[data-batch-choose]');
    step('choose');
    await b.waitFor(() => b.state().names.length === 1, 90000);
    b.click('[data-batch-submit="submit"]');
    await b.waitFor(() => b.state().form === 'result' || b.state().statuses[0] === 'failed', 90000);
    if (b.state().form !== 'result') throw new Error(`recognition failed: ${JSON.stringify(b.state().errors)} ${b.toasts}`);
    b.click('[data-batch-submit="result"]');
    await b.waitFor(() => document.querySelector('.table-preview table'));
    b.click('[data-result="copy"]');
    await b.waitFor(() => b.toasts.length > 0);
    const looked = b.resumed();
    step('copied', {
      tables: $$('.table-preview table').length,
      rows: $$('.table-preview tr').map((tr) => Array.from(tr.cells, (td) => td.textContent)),
    });
    await looked;
    b.click('[data-result="xlsx"]');
    step('save-xlsx');
    await b.waitFor(() => b.toasts.length > 1, 60000);
    step('saved');
  } catch (e) {
    step('error', { error: String((e && e.message) || e) });
  }
})();
JS
} >t.js

start_client "$CASE_DIR/t.js" main
await_step choose 40
answer_dialog "$CASE_DIR/table.png"
await_step copied 120
r=$(step_of copied)
[ "$(json_get "$r" 'v["toasts"]')" = '["Copied"]' ] || fail "copy notice: $r"
[ "$(json_get "$r" 'v["tables"]')" = 1 ] || fail "tables: $r"
[ "$(json_get "$r" 'v["rows"] == [["Name", "Count"], ["苹果", "3"]]')" = true ] || fail "cells: $r"
screenshot page-table-result
xclip -o -selection clipboard >clipboard.csv || fail "nothing on the clipboard"
printf 'Name,Count\n苹果,3\n\n' | cmp - clipboard.csv || fail "clipboard: $(od -c clipboard.csv | head)"
resume_driver
await_step save-xlsx 60
answer_dialog "$CASE_DIR/saved.xlsx"
await_step saved 90
[ "$(json_get "$(step_of saved)" 'v["toasts"][-1]')" = "Success" ] || fail "save notice: $(step_of saved)"
python3 -c 'import base64, sys; sys.path.insert(0, sys.argv[1]); import fake_vendors
sys.stdout.buffer.write(base64.b64decode(fake_vendors.table_workbook()))' \
    "$ROOT/tests/fakes/vendors" >expected.xlsx
cmp expected.xlsx saved.xlsx || fail "the export is not the vendor's workbook"
