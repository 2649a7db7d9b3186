# The quick window online, through the local service and the fake vendors: a table image is
# recognised, shown as a table and exported as the vendor's workbook byte for byte; the same
# image recognised as a formula is shown by KaTeX and copied as LaTeX with "$" markers.
source "$E2E_ROOT/tools/file-dialogs.sh"
ROOT=$E2E_ROOT/../..
cd "$CASE_DIR" || fail "no case folder"
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
SERVICE_PORT=$(free_port)
VENDOR_PORT=$(free_port)
DEV_API="http://127.0.0.1:$SERVICE_PORT/api/"
VOSTREL_SERVICE_BIN=$BUILD/vostrel-service "$ROOT/tests/service/start-stack" "$CASE_DIR/stack" \
    "$SERVICE_PORT" "$VENDOR_PORT" >/dev/null || fail "start-stack"
trap '"$ROOT/tests/service/start-stack" --stop "$CASE_DIR/stack"' EXIT

mkdir -p "$CONFIG_DIR"
echo '{"locale":"en"}' >"$CONFIG_DIR/settings.json"
convert -size 400x120 xc:white -fill black -draw 'line 10,10 390,10' -draw 'line 10,60 390,60' \
    -draw 'line 10,110 390,110' -pointsize 20 -annotate +20+45 'name  count' page.png || fail "convert"
{
    echo "window.__image = 'data:image/png;base64,$(base64 -w0 page.png)';"
    echo "window.__devApi = '$DEV_API';"
} >image.js

cat >driver.mjs <<'JS'
import { userLoginRequest } from '@/api/userApi.js';
import { settingsStore } from '@/store/settings.js';

const v = window.__vostrel;
// The window talks to this case's service and fake vendors: stored for the window's session,
// then the page starts again with them, once it is up: a reload while its route's modules
// are still being fetched can fail the new page's fetch of them in this web view.
const KEY = 'vostrel.dev';
const overridden = !!sessionStorage.getItem(KEY);
if (!overridden) {
  sessionStorage.setItem(KEY, JSON.stringify({ devApi: window.__devApi, vendorHosts: '127.0.0.1' }));
  const up = setInterval(() => {
    if (!document.querySelector('.quick-page .kind-select input')) return;
    clearInterval(up);
    location.reload();
  }, 20);
}
const $ = (s) => document.querySelector(s);
const until = (cond, ms = 30000) =>
  new Promise((resolve, reject) => {
    const start = Date.now();
    const t = setInterval(() => {
      const value = cond();
      if (value || Date.now() - start > ms) {
        clearInterval(t);
        if (value) resolve(value);
        else reject(new Error(`timed out waiting for ${cond}`));
      }
    }, 100);
  });
const idle = () => $('.quick-page .spinner').style.display === 'none';
const pick = async (label) => {
  $('.quick-page .kind-select input').click();
  const option = await until(() =>
    [...document.querySelectorAll('.el-select-dropdown__item')].find((li) => li.textContent.trim() === label),
  );
  option.click();
};
const button = (label) => $(`.quick-page button[aria-label="${label}"]`);

(async () => {
  if (!overridden) return;
  try {
    await until(() => $('.quick-page .kind-select input'));
    const login = await userLoginRequest({ username: 'test@example.com', password: 'test-password-1', type: 'email' });
    await settingsStore.set('token', login.data.token);
    await pick('Tables');
    await v.invoke('plugin:event|emit', {
      event: 'vostrel://choose_file',
      payload: { file_path: '/home/u/sheet', data_url: window.__image },
    });
    await until(() => idle() && $('.quick-page .table-view table'));
    const cells = [...document.querySelectorAll('.quick-page .table-view td')].map((td) => td.textContent);
    v.report({ table: cells });
    button('Export XLSX').click();
    await until(() => [...document.querySelectorAll('.toast-notice')].some((n) => n.textContent.trim() === 'File saved'));
    v.report({ step: 'saved' });

    await pick('Formula');
    await until(() => idle() && $('.quick-page .latex-view .katex'));
    v.report({ latex: $('.quick-page .latex-view').textContent.length > 0 });
    // The shell checks the automatic copy meanwhile; the button copies untrimmed.
    await new Promise((resolve) => setTimeout(resolve, 3000));
    button('Copy').click();
    v.report({ step: 'copied' });
  } catch (e) {
    v.report({ error: String((e && e.message) || e) });
  }
})();
JS
VITE_DEV_BUILD=1 VITE_DEV_API="$DEV_API" bundle_driver quickOnline
cat image.js out/quickOnline.js >t.js
reported() { grep "^TEST quick " out.txt | grep -c -- "$1"; }

start_client "$CASE_DIR/t.js" quick --hidden
wait_for '[ "$(reported "\"table\":")" -ge 1 ] || [ "$(reported "\"error\"")" -ge 1 ]' 40 || fail "no table: $(cat out.txt)"
[ "$(reported '"error"')" -eq 0 ] || fail "$(cat out.txt)"
t=$(grep '^TEST quick .*"table":' out.txt | sed 's/^TEST quick //')
[ "$(json_get "$t" 'v["table"] == ["Name", "Count", "苹果", "3"]')" = true ] || fail "table shown: $t"
[ "$(xclip -o -selection clipboard)" = "$(printf 'Name,Count\n苹果,3')" ] || fail "table copy: $(xclip -o -selection clipboard)"
answer_dialog "$CASE_DIR/exported.xlsx"
wait_for '[ "$(reported "\"saved\"")" -ge 1 ] || [ "$(reported "\"error\"")" -ge 1 ]' 20 || fail "no save: $(cat out.txt)"
python3 - "$ROOT/tests/fakes/vendors" "$CASE_DIR/exported.xlsx" <<'PY' || fail "the export is not the vendor's workbook"
import base64, sys
sys.path.insert(0, sys.argv[1])
import fake_vendors
assert open(sys.argv[2], "rb").read() == base64.b64decode(fake_vendors.table_workbook())
PY

wait_for '[ "$(reported "\"latex\":")" -ge 1 ] || [ "$(reported "\"error\"")" -ge 1 ]' 40 || fail "no formula: $(cat out.txt)"
[ "$(reported '"error"')" -eq 0 ] || fail "$(cat out.txt)"
clip() { xclip -o -selection clipboard | python3 -c 'import sys; print(repr(sys.stdin.read()))'; }
expected="'面积 \$ S = \\\\pi r^{2} \$ 。'"
wait_for '[ "$(clip)" = "$expected" ]' 10 || fail "formula copy: $(clip), expected $expected"
printf 'other' | xclip -selection clipboard
wait_for '[ "$(reported "\"copied\"")" -ge 1 ]' 10 || fail "no copy button: $(cat out.txt)"
expected="'面积 \$ S = \\\\pi r^{2} \$ 。\\n'"
wait_for '[ "$(clip)" = "$expected" ]' 5 || fail "button copy: $(clip), expected $expected"
stop_client
