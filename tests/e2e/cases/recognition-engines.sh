# Recognition through the real client, the real remote service and the fake vendors on
# loopback: a grant from the service, the vendor request sent by the page through the native
# HTTP client, and the vendor's reply turned into results, for each text engine, a table and
# a formula. The fake vendors recompute every signature and refuse what does not verify.
# The recognition modules and the pages' HTTP client are bundled into the injected script,
# built for loopback: development build, the fake vendors' host, the test vendor ids.
ROOT=$E2E_ROOT/../..
SERVICE=${VOSTREL_SERVICE:-$BUILD/vostrel-service}
[ -x "$SERVICE" ] || fail "no service program at $SERVICE (set VOSTREL_SERVICE)"
cd "$CASE_DIR" || fail "no case folder"

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
VENDOR_PORT=$(free_port)
KEYS=$ROOT/tests/fakes/vendors/keys
python3 "$ROOT/tests/fakes/vendors/fake_vendors.py" --port "$VENDOR_PORT" >/dev/null 2>vendors.log &
VENDOR_PID=$!
SERVICE_PIDS=()
trap 'kill $VENDOR_PID "${SERVICE_PIDS[@]}" 2>/dev/null' EXIT

# One service per text engine; both share the test secret and the fake vendor keys. Sets PORT.
start_service() {
    local engine=$1 port
    port=$(free_port)
    mkdir -p "svc-$engine"
    cat >"svc-$engine/config.json" <<JSON
{
  "listen": "127.0.0.1:$port",
  "database": "sqlite:$CASE_DIR/svc-$engine/vostrel.db",
  "sign_secret_file": "$ROOT/tests/fixtures/sign-secret.txt",
  "daily_quota": 100,
  "text_engine": "$engine",
  "vendors": {
    "youdao": { "url": "http://127.0.0.1:$VENDOR_PORT/ocrapi", "app_key": "0a1b2c3d4e5f6a7b",
                "app_secret_file": "$KEYS/youdao-app-secret.txt" },
    "xunfei": { "text_url": "http://127.0.0.1:$VENDOR_PORT/v1/private/hh_ocr_recognize_doc",
                "latex_url": "http://127.0.0.1:$VENDOR_PORT/v2/itr", "app_id": "5f3a9c21",
                "api_key": "7e2d4f9a1b3c5d6e7f8091a2b3c4d5e6", "api_secret_file": "$KEYS/xunfei-api-secret.txt" },
    "tencent": { "url": "http://127.0.0.1:$VENDOR_PORT/", "secret_id": "AKIDtestVostrel0123456789abcdefghijk",
                 "secret_key_file": "$KEYS/tencent-secret-key.txt" }
  }
}
JSON
    printf 'correct horse battery\n' | "$SERVICE" user add --config "svc-$engine/config.json" tester@example.com \
        >/dev/null 2>&1 || fail "user add ($engine)"
    "$SERVICE" serve --config "svc-$engine/config.json" >/dev/null 2>"svc-$engine/log" &
    SERVICE_PIDS+=($!)
    wait_for "curl -s -o /dev/null http://127.0.0.1:$port/api/user/check" 10 || fail "service ($engine) did not start"
    PORT=$port
}

convert -size 320x80 xc:white -fill black -pointsize 24 -draw 'text 10,50 "Hello, vendor"' page.png || fail "convert"
echo "window.__image = 'data:image/png;base64,$(base64 -w0 page.png)';" >image.js

cat >driver.mjs <<'JS'
import { userLoginRequest } from '@/api/userApi.js';
import { signLatex, signTable, signText } from '@/api/signApi.js';
import { settingsStore } from '@/store/settings.js';
import { base64OfDataUrl, engineFor, imageFingerprint } from '@/recognition/ocrEngines.js';
import { buildTableSignMaterial } from '@/recognition/tableMaterial.js';
import { buildLatexRequest } from '@/recognition/latexRequest.js';
import { ParagraphComposer } from '@/recognition/paragraphComposer.js';

function granted(envelope) {
  if (!envelope || envelope.code !== 1) throw new Error(`grant refused: ${JSON.stringify(envelope)}`);
  return envelope.data;
}

function answered(response) {
  if (response.status !== 200) throw new Error(`status ${response.status}`);
  return response.data;
}

async function text(b64) {
  const grant = granted(await signText({ base64: imageFingerprint(b64) }));
  const engine = engineFor('text', grant.engine);
  const lines = engine.format({ result: engine.parse(answered(await engine.request(grant, b64))) }).result;
  const composed = new ParagraphComposer(lines).wordsResult;
  return { engine: grant.engine, words: lines.map((l) => l.words), breaks: composed.map((l) => l.break) };
}

async function table(b64) {
  const material = buildTableSignMaterial(b64);
  const grant = granted(await signTable({ ymd: material.ymd, strToSign: material.strToSign }));
  const engine = engineFor('table', grant.engine);
  const { base64 } = engine.parse(answered(await engine.request(grant, b64, material.headers)));
  return { engine: grant.engine, workbook: base64.slice(0, 4), length: base64.length };
}

async function latex(b64) {
  const material = buildLatexRequest(b64);
  const grant = granted(await signLatex({ digestBase64: material.digestBase64 }));
  const engine = engineFor('latex', grant.engine);
  const data = engine.parse(answered(await engine.request(grant, material.params)));
  return { engine: grant.engine, content: data.region[0].recog.content };
}

(async () => {
  if (window.__VOSTREL_IPC__.label !== 'main') return;
  const r = {};
  const step = async (name, fn) => {
    try {
      r[name] = await fn();
    } catch (e) {
      r[name] = { error: String((e && e.message) || e) };
    }
  };
  const b64 = base64OfDataUrl(window.__image);
  await step('login', async () => {
    const envelope = await userLoginRequest({ username: 'tester@example.com', password: 'correct horse battery', type: 'email' });
    await settingsStore.set('token', envelope.data.token);
    return envelope.code;
  });
  await step('text', () => text(b64));
  if (window.__withTableAndFormula) {
    await step('table', () => table(b64));
    await step('latex', () => latex(b64));
  }
  __vostrel.report(r);
  __vostrel.exit(0);
})();
JS

# bundle PORT: the driver built against the service on PORT.
bundle() {
    local port=$1
    VITE_DEV_BUILD=1 VITE_DEV_API="http://127.0.0.1:$port/api/" VITE_VENDOR_HOSTS=127.0.0.1 \
        VITE_TENCENT_SECRET_ID=AKIDtestVostrel0123456789abcdefghijk VITE_XUNFEI_APP_ID=5f3a9c21 \
        bundle_driver recognitionE2e
}

stats() { curl -s "http://127.0.0.1:$VENDOR_PORT/__stats"; }
wait_for "stats >/dev/null" 10 || fail "fake vendors did not start"

# Youdao text, the table and the formula.
start_service youdao
bundle "$PORT"
{ cat image.js; echo 'window.__withTableAndFormula = true;'; cat out/recognitionE2e.js; } >t1.js
run_client "$CASE_DIR/t1.js" main 60 --hidden || fail "client ended with $?"
r1=$(reports main)
[ -n "$r1" ] || fail "no report (first run)"

# iFlytek text.
start_service xunfei
bundle "$PORT"
{ cat image.js; cat out/recognitionE2e.js; } >t2.js
run_client "$CASE_DIR/t2.js" main 60 --hidden || fail "client ended with $?"
r2=$(reports main)
[ -n "$r2" ] || fail "no report (second run)"

python3 - "$r1" "$r2" "$(stats)" <<'PY' || { cat vendors.log >&2; fail "recognition: $r1 $r2 $(stats)"; }
import json, sys
r1, r2, stats = (json.loads(a) for a in sys.argv[1:4])
assert r1['login'] == 1 and r2['login'] == 1, (r1['login'], r2['login'])
t = r1['text']
assert t == {'engine': 'youdao', 'words': ['Hello from the fake vendor', 'second line', '你好，世界'],
             'breaks': t['breaks']} and t['breaks'][1] is True and t['breaks'][2] is True, t
x = r2['text']
assert x['engine'] == 'xunfei' and x['words'] == ['讯飞识别的文字', 'second line'], x
assert r1['table'] == {'engine': 'tencent', 'workbook': 'UEsD', 'length': r1['table']['length']}, r1['table']
assert r1['latex'] == {'engine': 'xunfei', 'content': '面积 ifly-latex-begin S = \\pi r^{2} ifly-latex-end 。'}, r1['latex']
for vendor in ('youdao', 'xunfei_text', 'xunfei_latex', 'tencent'):
    assert stats[vendor] == {'verified': 1, 'refused': 0}, (vendor, stats)
PY
