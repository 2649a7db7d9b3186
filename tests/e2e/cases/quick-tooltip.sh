# The quick window's buttons show their tips in the real page: the tooltip's popper is an
# instance of its own, which renders only when the page and Element UI share one Vue.
mkdir -p "$CONFIG_DIR"
echo '{"locale":"en","should_show_btn_tips":true}' >"$CONFIG_DIR/settings.json"
cat >"$CASE_DIR/t.js" <<'JS'
(async () => {
  const v = window.__vostrel;
  const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
  const button = () => document.querySelector('.quick-page .quick-button');
  while (!button()) await sleep(50);
  await v.invoke('show_window', { label: 'quick' });
  button().dispatchEvent(new MouseEvent('mouseenter'));
  await sleep(1500);
  const tips = [...document.querySelectorAll('.el-tooltip__popper')].map((e) => ({
    text: e.textContent.trim(),
    shown: getComputedStyle(e).display !== 'none',
  }));
  v.report({ label: button().getAttribute('aria-label'), tips });
  v.exit(0);
})().catch((e) => {
  window.__vostrel.report({ error: String(e) });
  window.__vostrel.exit(1);
});
JS
run_client "$CASE_DIR/t.js" quick 30 --hidden || fail "the client did not finish: $(cat "$CASE_DIR/out.txt")"
r=$(reports quick)
[ "$(json_get "$r" 'v["tips"] == [{"text": v["label"], "shown": True}]')" = true ] ||
    fail "no tip shown: $r"
