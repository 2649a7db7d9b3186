# The pages follow the desktop's theme: with a dark GTK theme every window's root is "dark".
export GTK_THEME=Adwaita:dark
cat >"$CASE_DIR/t.js" <<'JS'
(async () => {
  const end = Date.now() + 15000;
  const root = () => document.querySelector('#app');
  while (!(root() && /\b(light|dark)\b/.test(root().className) && root().__vue__) && Date.now() < end)
    await new Promise((r) => setTimeout(r, 50));
  await new Promise((r) => setTimeout(r, 500)); // the theme answer arrives after mounting
  __vostrel.report({ root: root() && root().className });
  if (window.__VOSTREL_IPC__.label === 'main') setTimeout(() => __vostrel.exit(0), 1000);
})();
JS
run_client "$CASE_DIR/t.js" "main,quick,settings" 40 || fail "client ended with $?"
for w in main quick settings; do
    r=$(reports $w)
    [ "$(json_get "$r" 'v["root"]')" = 'dark win' ] || fail "$w root: $r"
done
