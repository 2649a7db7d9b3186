# The batch text page in the real client against the local service and the fake vendors: a
# 3-page PDF chosen in the open dialog becomes 3 records, a batch run recognises them, and the
# Word export, opened with LibreOffice, holds the copy text. An encrypted PDF asks for its
# password: a wrong one leaves the list as it was, the right one replaces it by its pages.
ROOT=$E2E_ROOT/../..
source "$E2E_ROOT/tools/file-dialogs.sh"
command -v soffice >/dev/null || fail "LibreOffice (libreoffice-writer-nogui) is not installed"
cd "$CASE_DIR" || fail "no case folder"
start_stack "$CASE_DIR/stack" || fail "the service did not start"
trap '"$ROOT/tests/service/start-stack" --stop "$CASE_DIR/stack"; stop_client' EXIT
mkdir -p "$CONFIG_DIR"
echo '{"locale":"en"}' >"$CONFIG_DIR/settings.json"

python3 "$E2E_ROOT/tools/make-pdf.py" three.pdf "First page" "Second page" "Third page" || fail "pdf"
python3 "$E2E_ROOT/tools/make-pdf.py" locked.pdf "Secret one" "Secret two" "Secret three" --password pa55word || fail "pdf"

{
    echo "window.__batchEnv = { api: 'http://127.0.0.1:$SPORT/api/', vendorHosts: '127.0.0.1' };"
    cat "$E2E_ROOT/tools/batch-driver.js"
    cat <<'JS'
(async () => {
  const b = window.__batch;
  const step = (name, extra = {}) => b.report({ step: name, ...b.state(), ...extra });
  try {
    await b.ready();
    b.click('[data-batch-choose]');
    step('choose-pdf');
    await b.waitFor(() => b.state().names.length === 3 && !b.page().pdfLoading);
    step('imported');
    b.click('[data-batch-submit="submit"]');
    await b.waitFor(() => b.state().form === 'result', 30000);
    b.click('[data-batch-submit="result"]');
    await b.waitFor(() => document.querySelector('.ql-editor') && b.page().textPendCopy);
    await b.sleep(300);
    step('result', { copy: b.page().textPendCopy });
    b.click('[data-result="docx"]');
    step('save-docx');
    await b.waitFor(() => b.toasts.length > 0, 30000);
    step('saved');
    b.batch().closeViewResult();

    b.click('[data-batch-choose]');
    step('choose-locked');
    await b.waitFor(() => b.page().showPrompt);
    b.page().pdfPendPassword = 'not-the-one';
    document.querySelector('.pdf-prompt__confirm').click();
    await b.waitFor(() => b.toasts.length > 1 && !b.page().pdfLoading);
    step('wrong', { password: b.page().pdfPendPassword });

    b.click('[data-batch-choose]');
    step('choose-locked-again');
    await b.waitFor(() => b.page().showPrompt);
    b.page().pdfPendPassword = 'pa55word';
    document.querySelector('.pdf-prompt__confirm').click();
    await b.waitFor(() => b.state().names[0] === 'locked_1.png' && !b.page().pdfLoading);
    step('right', { password: b.page().pdfPendPassword });
  } catch (e) {
    step('error', { error: String((e && e.message) || e) });
  }
  b.exit(0);
})();
JS
} >t.js

steps() { grep -c '"step"' "$CASE_DIR/out.txt"; }
seen() { grep -q "\"step\":\"$1\"" "$CASE_DIR/out.txt"; }
start_client "$CASE_DIR/t.js" main
wait_for 'seen choose-pdf || seen error' 40 || fail "page not ready: $(cat out.txt)"
seen error && fail "$(reports main)"
answer_dialog "$CASE_DIR/three.pdf"
wait_for 'seen save-docx || seen error' 60 || fail "no result: $(cat out.txt)"
seen error && fail "$(reports main)"
answer_dialog "$CASE_DIR/out.docx"
wait_for 'seen choose-locked || seen error' 30 || fail "no save: $(cat out.txt)"
answer_dialog "$CASE_DIR/locked.pdf"
wait_for 'seen choose-locked-again || seen error' 30 || fail "no wrong-password answer: $(cat out.txt)"
answer_dialog "$CASE_DIR/locked.pdf"
wait_for "[ -n \"\$CLIENT_PID\" ] && ! kill -0 \$CLIENT_PID 2>/dev/null" 60 || fail "the script did not end: $(cat out.txt)"
grep -q '"step":"error"' out.txt && fail "$(grep '"step":"error"' out.txt)"

[ -s out.docx ] || fail "no docx written"
soffice --headless --norestore "-env:UserInstallation=file://$CASE_DIR/lo" --convert-to "txt:Text (encoded):UTF8" \
    --outdir "$CASE_DIR/lo-out" out.docx >lo.log 2>&1 || fail "LibreOffice: $(cat lo.log)"

python3 - out.txt lo-out/out.txt <<'PY' || fail "checks failed"
import json, sys
steps = {}
for line in open(sys.argv[1], encoding="utf-8"):
    if line.startswith("TEST main "):
        v = json.loads(line[len("TEST main "):])
        steps[v["step"]] = v
assert steps["imported"]["names"] == ["three_1.png", "three_2.png", "three_3.png"], steps["imported"]
assert steps["imported"]["statuses"] == ["pending"] * 3, steps["imported"]
res = steps["result"]
assert res["statuses"] == ["ok"] * 3, res
page = "Hello from the fake vendor second line\n你好，世界\n"
assert res["copy"].count("Hello from the fake vendor") == 3, res["copy"]
docx = open(sys.argv[2], encoding="utf-8-sig").read().replace("\r\n", "\n")
# LibreOffice writes one line per paragraph; the export made one paragraph per copy line.
assert [l for l in docx.split("\n") if l] == [l for l in res["copy"].split("\n") if l], (docx, res["copy"])
wrong = steps["wrong"]
assert wrong["names"] == steps["imported"]["names"], wrong
assert "Incorrect Password" in wrong["toasts"][-1], wrong["toasts"]
assert wrong["password"] == "", wrong
right = steps["right"]
assert right["names"] == ["locked_1.png", "locked_2.png", "locked_3.png"], right
assert right["password"] == "", right
PY
grep -q "pa55word\|not-the-one" "$LOG_FILE" err.txt out.txt 2>/dev/null && fail "a PDF password reached a log"
true
