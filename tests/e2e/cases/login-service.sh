# Logging in through the real login window against the local service (SQLite, at most two
# devices per account): a wrong password shows the service's message; with two other devices
# logged in, the client's login shows the device-limit text in the current language, while
# one of those devices can still log in again; six wrong passwords for an account lead to the
# service's own lock-out message, never the limit text; the right name and password, typed
# as a user would, close the login window and leave the account with the settings window.
# The pages send the service's requests to the build's fixed development address; the client
# reaches this case's own service, on ports of its own, through a forwarding proxy.
ROOT=$E2E_ROOT/../..
SERVICE=${VOSTREL_SERVICE:-$BUILD/vostrel-service}
[ -x "$SERVICE" ] || fail "no service program at $SERVICE (set VOSTREL_SERVICE)"
source "$E2E_ROOT/tools/file-dialogs.sh"
cd "$CASE_DIR" || fail "no case folder"

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
SERVICE_PORT=$(free_port)
PROXY_PORT=$(free_port)
STACK=$CASE_DIR/stack
VOSTREL_MAX_DEVICES=2 VOSTREL_SERVICE_BIN=$SERVICE "$ROOT/tests/service/start-stack" "$STACK" \
    "$SERVICE_PORT" "$(free_port)" >/dev/null || fail "service did not start"
python3 "$E2E_ROOT/tools/service-proxy.py" "$PROXY_PORT" "$SERVICE_PORT" 2>proxy.log &
PROXY_PID=$!
trap 'stop_client; kill $PROXY_PID 2>/dev/null; "$ROOT/tests/service/start-stack" --stop "$STACK"' EXIT
printf 'mobile-password-1\n' | "$SERVICE" user add --config "$STACK/config.json" 13800000000 \
    --nickname "Mobile Tester" >/dev/null 2>&1 || fail "user add"

# Other devices of the account, signing their requests as the client does.
cat >devices.py <<PY
import json, sys
sys.path.insert(0, "$ROOT/tests/service")
import vostrel_client as vc
secret = open("$ROOT/tests/fixtures/sign-secret.txt").read().strip()
action, device = sys.argv[1], sys.argv[2]
client = vc.Client($SERVICE_PORT, secret, device_id=device)
if action == "login":
    reply = client.login("test@example.com", "test-password-1")
else:
    client.token = sys.argv[3]
    reply = client.post("user/logout")
print(json.dumps(reply))
PY
device_login() { python3 devices.py login "$1"; }

mkdir -p "$CONFIG_DIR"
echo '{"locale":"en"}' >"$CONFIG_DIR/settings.json"

cat >t.js <<JS
const GATES = '$HOME';
JS
cat >>t.js <<'JS'
(async () => {
  const label = window.__VOSTREL_IPC__.label;
  const inv = (cmd, args) => __vostrel.invoke(cmd, args);
  const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
  const until = async (cond, ms = 30000) => {
    const end = Date.now() + ms;
    while (!(await cond())) {
      if (Date.now() > end) throw new Error('timed out');
      await sleep(50);
    }
  };
  const gate = (name) =>
    until(() => inv('plugin:fs|read_text_file', { path: GATES + '/' + name }).then(() => true, () => false), 90000);
  if (label === 'settings') {
    await inv('show_login_window', { section: 'login', service: 'single' });
    // The hand-over: the session stored, this window shown, the login window gone.
    const loginGone = () => inv('plugin:window|is_visible', { label: 'login' }).then(() => false, () => true);
    await until(async () => (await inv('plugin:store|get', { key: 'token' })) && (await loginGone()) &&
      (await inv('plugin:window|is_visible', {})), 120000).catch(() => {});
    // The account box follows the stored user.
    const account = await until(() => document.body.innerText.includes('Test User'), 10000).then(() => true, () => false);
    __vostrel.report({
      account,
      visible: await inv('plugin:window|is_visible', {}),
      login: await inv('plugin:window|is_visible', { label: 'login' }).catch((e) => 'error: ' + e),
      token: await inv('plugin:store|get', { key: 'token' }),
      user: await inv('plugin:store|get', { key: 'user' }),
    });
    __vostrel.exit(0);
    return;
  }
  if (label !== 'login') return;
  // The message boxes the page asks for, as it hands them to the native side.
  const shown = [];
  const handler = Object.getPrototypeOf(window.webkit.messageHandlers.vostrel);
  const post = handler.postMessage;
  handler.postMessage = function (text) {
    try {
      const call = JSON.parse(text);
      if (call.cmd === 'plugin:dialog|message') shown.push(call.args.message);
    } catch (e) {}
    return post.apply(this, arguments);
  };
  await until(() => document.querySelector('.btn-do-login'));
  const type = (selector, value) => {
    const input = document.querySelector(selector);
    input.value = value;
    input.dispatchEvent(new Event('input'));
  };
  const attempt = async (username, password) => {
    const before = shown.length;
    type('.login-username', username);
    type('.login-password', password);
    document.querySelector('.btn-do-login').click();
    await until(() => shown.length > before);
    await until(() => !document.querySelector('.btn-do-login .el-icon-loading'));
    return shown.slice(before);
  };
  const r = {};
  try {
    r.wrong = await attempt('test@example.com', 'not-the-password');
    await gate('devices');
    r.limitEn = await attempt('test@example.com', 'test-password-1');
    await inv('plugin:store|set', { key: 'locale', value: 'zh' });
    await until(() => document.querySelector('.btn-do-login').textContent.trim() !== 'Log in');
    r.limitZh = await attempt('test@example.com', 'test-password-1');
    r.mobile = [];
    for (let i = 0; i < 7; i++) r.mobile.push(...(await attempt('13800000000', 'wrong-password')));
    type('.login-username', '');
    type('.login-password', '');
    document.querySelector('.login-username').focus();
  } catch (e) {
    r.error = String((e && e.message) || e);
  }
  __vostrel.report(r);
})();
JS
http_proxy=http://127.0.0.1:$PROXY_PORT no_proxy= NO_PROXY= start_client "$CASE_DIR/t.js" settings,login --hidden
wait_for '[ -n "$(reports login)" ] || [ -n "$(dialog_windows)" ]' 40 || fail "no login attempt: $(cat out.txt err.txt)"
answer_dialog --accept
a=$(device_login device-a)
b=$(device_login device-b)
[ "$(json_get "$a" 'v["code"]')" = 1 ] && [ "$(json_get "$b" 'v["code"]')" = 1 ] || fail "other devices: $a $b"
touch "$HOME/devices"
wait_for '[ -n "$(reports login)" ]' 90 || fail "login attempts did not finish: $(cat out.txt)"
r=$(reports login)
[ "$(json_get "$r" 'v.get("error")')" = null ] || fail "driver: $r"
python3 - "$r" "$ROOT/web/i18n" <<'PY' || fail "messages shown: $r"
import json, re, sys
r = json.loads(sys.argv[1])
def text(code):
    table = open(f"{sys.argv[2]}/{code}.js", encoding="utf-8").read()
    body = table[table.index("  login: {"):]
    return re.search(r"login_limit:\s*'([^']*)'", body).group(1)
assert r["wrong"] == ["账号或密码错误"], r["wrong"]
assert r["limitEn"] == [text("en")], r["limitEn"]
assert r["limitZh"] == [text("zh")], r["limitZh"]
# Six failures are told as failures; then the service locks the name with its own message.
assert r["mobile"] == ["账号或密码错误"] * 6 + ["登录失败次数过多，请15分钟后再试"], r["mobile"]
PY
# The limit refuses only new devices: one that holds a session logs in again.
again=$(device_login device-a)
[ "$(json_get "$again" 'v["code"]')" = 1 ] || fail "device a again: $again"
out=$(python3 devices.py logout device-b "$(json_get "$b" 'v["data"]["token"]')")
[ "$(json_get "$out" 'v["code"]')" = 1 ] || fail "logout b: $out"

# Every attempt left its message box; close them, then log in as a user does.
while [ -n "$(dialog_windows)" ]; do answer_dialog --accept; done
w=$(client_windows "$CLIENT_PID" Vostrel | head -1)
[ -n "$w" ] || fail "no login window"
xdotool windowactivate --sync "$w"
sleep 0.3
xdotool type --delay 20 'test@example.com'
xdotool key --clearmodifiers Tab
xdotool type --delay 20 'test-password-1'
xdotool key --clearmodifiers Return
wait_for '[ -n "$(reports settings)" ]' 30 || fail "settings did not report"
s=$(reports settings)
[ "$(json_get "$s" '[v["visible"], v["user"]["nickname"], len(v["token"]) > 0, v["account"]]')" = '[true, "Test User", true, true]' ] ||
    fail "account after login: $s"
case "$(json_get "$s" 'v["login"]')" in error:*) ;; *) fail "login window left behind: $s" ;; esac
# No password reaches a log: the client's, its output, the service's or the proxy's.
stop_client
for f in "$LOG_FILE" out.txt err.txt "$STACK/service.log" proxy.log; do
    [ -f "$f" ] || continue
    ! grep -qF -e test-password-1 -e wrong-password -e not-the-password "$f" || fail "a password is in $f"
done
[ -s "$LOG_FILE" ] || fail "no client log"
true
