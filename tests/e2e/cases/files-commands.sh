# The file commands against the real native dialogs: only what the user chose in a dialog of
# this process can be read, each save dialog allows one write, and the system's error texts
# come through. The dialogs are answered with xdotool by typing a path into them.

source "$E2E_ROOT/tools/file-dialogs.sh"

# A JPEG named .png, a text with a byte-order mark, and a folder to save into.
convert -size 8x8 xc:red "$CASE_DIR/photo.jpg" && mv "$CASE_DIR/photo.jpg" "$CASE_DIR/photo.png"
printf '\xef\xbb\xbfline one\r\nzweite Zeile \xc3\xa4' >"$CASE_DIR/notes.txt"
mkdir -p "$CASE_DIR/out"
photo_b64=$(base64 -w0 "$CASE_DIR/photo.png")

cat >"$CASE_DIR/t.js" <<JS
const dir = '$CASE_DIR';
JS
cat >>"$CASE_DIR/t.js" <<'JS'
(async () => {
  if (window.__VOSTREL_IPC__.label !== 'main') return;
  const inv = (cmd, args) => __vostrel.invoke(cmd, args);
  const outcome = (p) => p.then((v) => ({ ok: v }), (e) => ({ err: String(e) }));
  const r = {};
  r.before = await outcome(inv('read_file_dataurl', { file: dir + '/photo.png' }));
  r.picked = await inv('plugin:dialog|open', {
    options: { title: 'E2E Open', filters: [{ name: '*', extensions: ['jpg', 'png'] }] },
  });
  r.photo = await outcome(inv('read_file_dataurl', { file: r.picked }));
  r.notes = await outcome(inv('read_file_string', {
    file: await inv('plugin:dialog|open', { options: { title: 'E2E Open Text' } }),
  }));
  r.unchosen = await outcome(inv('read_file_string', { file: dir + '/out/../notes.txt.bak' }));
  // The test removes the chosen photo once told; its grant stays, the file is gone.
  __vostrel.report({ stage: 'remove photo' });
  for (let i = 0; i < 100; i++) {
    const o = await outcome(inv('read_file_string', { file: r.picked }));
    if (o.err === 'failed to open file') break;
    await new Promise((res) => setTimeout(res, 100));
  }
  r.gone = await outcome(inv('read_file_dataurl', { file: r.picked }));
  const target = await inv('plugin:dialog|save', {
    options: { title: 'E2E Save', defaultPath: 'export.txt', filters: [{ name: '*', extensions: ['txt'] }] },
  });
  r.target = target;
  r.badB64 = await outcome(inv('save_file_b64', { file: target, b64: 'aGVs\nbG8=' }));
  r.saved = await outcome(inv('save_file_b64', { file: target, b64: 'aGVsbG8' }));
  r.again = await outcome(inv('save_file_b64', { file: target, b64: 'aGVsbG8=' }));
  // The same typed name again: notes.txt exists now, so the user is asked before replacing it.
  r.declined = await inv('plugin:dialog|save', {
    options: { title: 'E2E Save', defaultPath: 'export.txt', filters: [{ name: '*', extensions: ['txt'] }] },
  });
  r.box = await outcome(inv('plugin:dialog|message', { message: 'Saved', title: 'E2E Box' }));
  __vostrel.report(r);
  setTimeout(() => __vostrel.exit(0), 300);
})();
JS

LC_ALL=C start_client "$CASE_DIR/t.js" main
answer_dialog "$CASE_DIR/photo.png"
answer_dialog "$CASE_DIR/notes.txt"
wait_for "grep -q 'remove photo' '$CASE_DIR/out.txt'" 20 || fail "the page did not get its files"
rm "$CASE_DIR/photo.png"
answer_dialog "$CASE_DIR/out/notes"
answer_dialog "$CASE_DIR/out/notes"
answer_dialog --cancel  # the question whether to replace notes.txt
answer_dialog --accept
wait_for "grep -q '\"box\"' '$CASE_DIR/out.txt'" 20 || fail "no final report: $(cat "$CASE_DIR/out.txt")"
stop_client

r=$(reports main)
check() { [ "$(json_get "$r" "$1")" = "$2" ] || fail "$1 is $(json_get "$r" "$1"), not $2"; }
check 'v["before"]["err"]' "access denied: $CASE_DIR/photo.png was not chosen by the user"
check 'v["picked"]' "$CASE_DIR/photo.png"
check 'v["photo"]["ok"]' "data:image/jpeg;base64,$photo_b64"
check 'v["notes"]["ok"]' $'\ufeffline one\r\nzweite Zeile \u00e4'
check 'v["unchosen"]["err"]' "access denied: $CASE_DIR/out/../notes.txt.bak was not chosen by the user"
check 'v["gone"]["err"]' "No such file or directory (os error 2)"
# GTK keeps a typed name as it is; the filter's one extension is added.
check 'v["target"]' "$CASE_DIR/out/notes.txt"
check 'v["badB64"]["err"]' "failed decode base64"
check 'v["saved"]["ok"]' null
check 'v["again"]["err"]' "access denied: $CASE_DIR/out/notes.txt was not chosen by the user"
check 'v["declined"]' null
check 'v["box"]["ok"]' null
[ "$(cat "$CASE_DIR/out/notes.txt")" = hello ] || fail "saved content: $(cat "$CASE_DIR/out/notes.txt")"
