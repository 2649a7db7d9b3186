# make_signature through the real bridge: the answer carries the fourteen device entries, the
# caller's text and number members, timestamp, nonce and sign; the sign verifies with the test
# secret; device_id is the keyed hash of the machine id; app_id is the one kept in "appid".
cat >"$CASE_DIR/t.js" <<'JS'
(async () => {
  if (window.__VOSTREL_IPC__.label !== 'main') return;
  const r = {};
  const body = JSON.stringify({ base64: 'abc', batchCount: 3, ok: true, list: [1], token: 'tok' });
  const first = await __vostrel.invoke('make_signature', { json: body });
  const second = await __vostrel.invoke('make_signature', { json: body });
  r.kind = typeof first;
  r.first = JSON.parse(first);
  r.second = JSON.parse(second);
  try { await __vostrel.invoke('make_signature', { json: '[1,2]' }); r.array = 'resolved'; } catch (e) { r.array = e; }
  try { await __vostrel.invoke('make_signature', {}); r.missing = 'resolved'; } catch (e) { r.missing = e; }
  __vostrel.report(r);
  __vostrel.exit(0);
})();
JS
run_client "$CASE_DIR/t.js" main 40 --hidden || fail "client ended with $?"
r=$(reports main)
[ -n "$r" ] || fail "no report"
SECRET_FILE=$E2E_ROOT/../fixtures/sign-secret.txt
python3 - "$r" "$SECRET_FILE" "$CONFIG_DIR/appid" <<'PY' || fail "signature answer: $r"
import hashlib, hmac, json, sys, uuid
r = json.loads(sys.argv[1])
secret = open(sys.argv[2]).read().strip()
appid = open(sys.argv[3]).read()
assert r["kind"] == "string", r["kind"]
device = {"hw_model", "os_type", "os_arch", "os_name", "os_version", "kernel_version", "cpu_id",
          "cpu_name", "cpu_brand", "cpu_cores", "mac_address", "device_id", "app_id", "app_version"}
for answer in (r["first"], r["second"]):
    keys = set(answer)
    assert keys == device | {"timestamp", "nonce", "sign", "base64", "batchCount", "token"}, keys
    assert all(isinstance(v, str) for v in answer.values())
    assert answer["batchCount"] == "3" and answer["base64"] == "abc"
    assert len(answer["nonce"]) == 32
    entries = dict(answer, secret=secret)
    del entries["sign"]
    text = "&".join(f"{k}={entries[k]}" for k in sorted(entries, key=lambda k: k.encode()))
    assert hashlib.sha256(text.encode()).hexdigest() == answer["sign"], "sign does not verify"
a = r["first"]
assert r["first"]["nonce"] != r["second"]["nonce"]
assert a["hw_model"] == "PC" and a["os_type"] == "linux" and a["cpu_name"] == "Total CPU"
assert a["app_version"] == "0.2.7"
assert a["app_id"] == appid and len(appid) == 36 and uuid.UUID(appid).version == 1, appid
machine = open("/etc/machine-id").read().strip().lower()
expected = str(uuid.UUID(hmac.new(machine.encode(), b"com.kavro.vostrelwin", hashlib.sha256).hexdigest()[:32]))
assert a["device_id"] == expected, (a["device_id"], expected)
assert machine not in json.dumps(r)
assert r["array"] == "the signature body is not a JSON object", r["array"]
assert "missing required key json" in r["missing"], r["missing"]
PY
[ "$(stat -c %a "$CONFIG_DIR/appid")" = 600 ] || fail "appid mode"
# A second start keeps the same identifier.
before=$(cat "$CONFIG_DIR/appid")
run_client "$CASE_DIR/t.js" main 40 --hidden || fail "second start ended with $?"
[ "$(json_get "$(reports main)" 'v["first"]["app_id"]')" = "$before" ] || fail "app_id changed"
! grep -q "$(head -c 20 "$SECRET_FILE")" "$LOG_FILE" "$CASE_DIR/out.txt" "$CASE_DIR/err.txt" || fail "secret leaked"
