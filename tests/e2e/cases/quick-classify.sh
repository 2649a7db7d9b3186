# Classification on, offline, with the embedded model: each new image is recognised by the kind
# the classifier gives it, shown in the selector and copied to the X clipboard.
mkdir -p "$CONFIG_DIR"
echo '{"locale":"en","should_offline":true,"should_parse_img_class":true,"ocr_text_lang":"en-US"}' >"$CONFIG_DIR/settings.json"
zint -b 58 --scale=6 -d "https://vostrel.example/q?id=7" -o "$CASE_DIR/qr.png" || fail "zint qr"
zint -b 13 --scale=3 -d 590123412345 -o "$CASE_DIR/ean.png" || fail "zint ean"
convert -size 900x240 xc:white -fill black -font DejaVu-Sans -pointsize 40 -annotate +40+100 'Quick window reads' \
    -annotate +40+170 'this screen text 2026' "$CASE_DIR/text.png" || fail "convert"
{
    echo "window.__imgs = [['qr', 'data:image/png;base64,$(base64 -w0 "$CASE_DIR/qr.png")'],"
    echo "  ['ean', 'data:image/png;base64,$(base64 -w0 "$CASE_DIR/ean.png")'],"
    echo "  ['text', 'data:image/png;base64,$(base64 -w0 "$CASE_DIR/text.png")']];"
    cat <<'JS'
(async () => {
  const v = window.__vostrel;
  const $ = (s) => document.querySelector(s);
  const until = (cond) =>
    new Promise((resolve) => {
      const t = setInterval(() => {
        const x = cond();
        if (x) {
          clearInterval(t);
          resolve(x);
        }
      }, 100);
    });
  const idle = () => $('.quick-page .spinner').style.display === 'none';
  await until(() => $('.quick-page .kind-select input'));
  const shown = () => {
    const view = [...document.querySelectorAll('.quick-page .result-view')].find((e) => e.style.display !== 'none');
    const editor = view && view.querySelector('.ql-editor');
    return (editor || view).innerText.trim();
  };
  for (const [name, url] of window.__imgs) {
    const before = $('.quick-page .img-preview') ? $('.quick-page .img-preview').src : '';
    await v.invoke('plugin:event|emit', { event: 'vostrel://choose_file', payload: { file_path: `/x/${name}.png`, data_url: url } });
    await until(() => $('.quick-page .img-preview') && $('.quick-page .img-preview').src !== before);
    await until(() => idle() && shown());
    v.report({ name, kind: $('.quick-page .kind-select input').value, shown: shown() });
  }
})();
JS
} >"$CASE_DIR/t.js"

start_client "$CASE_DIR/t.js" quick --hidden
check() {  # check NAME KIND TEXT
    wait_for "grep -q '^TEST quick .*\"name\":\"$1\"' '$CASE_DIR/out.txt'" 60 || fail "$1 not recognised: $(cat "$CASE_DIR/out.txt")"
    r=$(grep "^TEST quick .*\"name\":\"$1\"" "$CASE_DIR/out.txt" | sed 's/^TEST quick //')
    [ "$(json_get "$r" 'v["kind"]')" = "$2" ] || fail "$1 classified as: $r"
    [ "$(json_get "$r" 'v["shown"]')" = "$3" ] || fail "$1 shown: $r"
}
check qr "QR Code" "https://vostrel.example/q?id=7"
check ean "Bar Code" 5901234123457
check text Texts "$(printf 'Quick window reads\nthis screen text 2026')"
wait_for '[ "$(xclip -o -selection clipboard 2>/dev/null)" = "$(printf "Quick window reads\nthis screen text 2026")" ]' 10 ||
    fail "copied: $(xclip -o -selection clipboard)"
stop_client
