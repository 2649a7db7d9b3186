# Fifty images dropped on the batch text page, recognised online (one registered batch, fifty
# grants carrying its id, every vendor request verified by the fake vendors) and then offline
# through the native recogniser, which reads each image's own text.
ROOT=$E2E_ROOT/../..
cd "$CASE_DIR" || fail "no case folder"
start_stack "$CASE_DIR/stack" || fail "the service did not start"
trap '"$ROOT/tests/service/start-stack" --stop "$CASE_DIR/stack"' EXIT
mkdir -p "$CONFIG_DIR"
echo '{"locale":"en","ocr_text_lang":"en-US"}' >"$CONFIG_DIR/settings.json"

{
    echo "window.__batchEnv = { api: 'http://127.0.0.1:$SPORT/api/', vendorHosts: '127.0.0.1' };"
    echo "window.__images = ["
    for i in $(seq 1 50); do
        convert -size 420x90 xc:white -fill black -font DejaVu-Sans -pointsize 30 \
            -draw "text 16,58 'Invoice $((1000 + i))'" "img$i.png" || fail "convert"
        echo "'data:image/png;base64,$(base64 -w0 "img$i.png")',"
    done
    echo "];"
    cat "$E2E_ROOT/tools/batch-driver.js"
    cat <<'JS'
(async () => {
  const b = window.__batch;
  const v = window.__vostrel;
  const files = () => window.__images.map((u, i) => b.dataUrlFile(u, `invoice_${i + 1}.png`));
  const run = async (label) => {
    b.drop(files());
    await b.waitFor(() => b.state().names.length === 50, 30000);
    const start = Date.now();
    b.click('[data-batch-submit="submit"]');
    await b.waitFor(() => b.state().form === 'result', 240000);
    const list = b.batch().records;
    b.report({
      step: label,
      ms: Date.now() - start,
      statuses: b.state().statuses,
      words: Object.fromEntries(list.map((r) => [r.name, r.result.map((l) => l.words).join(' ')])),
      toasts: b.toasts,
    });
  };
  try {
    await b.ready();
    await run('online');
    await v.invoke('plugin:store|set', { path: 'settings.json', key: 'should_offline', value: true });
    await b.waitFor(() => b.page().shouldOffline === true);
    b.batch().removeAll();
    await run('offline');
  } catch (e) {
    b.report({ step: 'error', error: String((e && e.message) || e), ...b.state() });
  }
  b.exit(0);
})();
JS
} >t.js

run_client "$CASE_DIR/t.js" main 300 || fail "client ended with $?: $(tail -c 2000 out.txt)"
grep -q '"step":"error"' out.txt && fail "$(grep '"step":"error"' out.txt | cut -c1-2000)"
stats=$(curl -s "http://127.0.0.1:$VPORT/__stats")
python3 - out.txt "$CASE_DIR/stack/service.log" "$stats" <<'PY' || fail "checks failed"
import json, re, sys
steps = {}
for line in open(sys.argv[1], encoding="utf-8"):
    if line.startswith("TEST main "):
        v = json.loads(line[len("TEST main "):])
        steps[v["step"]] = v
log = open(sys.argv[2]).read()
stats = json.loads(sys.argv[3])
online, offline = steps["online"], steps["offline"]
assert online["statuses"] == ["ok"] * 50, online["statuses"]
assert all(w.startswith("Hello from the fake vendor") for w in online["words"].values()), online["words"]
assert len(re.findall(r"POST /api/sign/batch/new 200 code=1", log)) == 1, log
assert len(re.findall(r"POST /api/sign/text 200 code=1", log)) == 50, log
assert stats["youdao"] == {"verified": 50, "refused": 0}, stats
assert offline["statuses"] == ["ok"] * 50, offline["statuses"]
read = [n for n in range(1, 51) if f"Invoice {1000 + n}" in offline["words"][f"invoice_{n}.png"]]
assert len(read) >= 45, offline["words"]
assert not online["toasts"] and not offline["toasts"], (online["toasts"], offline["toasts"])
print(f"online {online['ms']} ms, offline {offline['ms']} ms, offline read {len(read)}/50")
PY
