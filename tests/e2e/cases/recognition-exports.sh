# The Word and plain-text exports built in the real web view: the document unpacks, holds
# one paragraph per line with the layout, and has no XML-forbidden character left; the text
# export is the UTF-8 bytes with LF line ends and no byte-order mark.
cd "$CASE_DIR" || fail "no case folder"

cat >driver.mjs <<'JS'
import { textLinesToDocx } from '@/recognition/docxExport.js';
import { textToBase64 } from '@/recognition/textExport.js';

(async () => {
  if (window.__VOSTREL_IPC__.label !== 'main') return;
  const r = {};
  try {
    r.docx = await textLinesToDocx(['first line', '', '中文一行\u0001\u000b结束']);
    r.txt = textToBase64('第一行\nsecond\n');
  } catch (e) {
    r.error = String((e && e.message) || e);
  }
  __vostrel.report(r);
  __vostrel.exit(0);
})();
JS
bundle_driver recognitionExports

run_client "$CASE_DIR/out/recognitionExports.js" main 60 --hidden || fail "client ended with $?"
r=$(reports main)
[ -n "$r" ] || fail "no report"
python3 - "$r" <<'PY' || fail "exports: $r"
import base64, io, json, sys, zipfile
import xml.etree.ElementTree as ET
r = json.loads(sys.argv[1])
assert 'error' not in r, r['error']
archive = zipfile.ZipFile(io.BytesIO(base64.b64decode(r['docx'], validate=True)))
assert archive.testzip() is None
assert all(i.compress_type == zipfile.ZIP_DEFLATED for i in archive.infolist() if not i.is_dir())
W = '{http://schemas.openxmlformats.org/wordprocessingml/2006/main}'
body = ET.fromstring(archive.read('word/document.xml')).find(W + 'body')
paragraphs = body.findall(W + 'p')
assert [''.join(t.text or '' for t in p.iter(W + 't')) for p in paragraphs] == ['first line', '', '中文一行结束']
for p in paragraphs:
    ppr = p.find(W + 'pPr')
    assert ppr.find(W + 'ind').get(W + 'firstLine') == '480'
    assert ppr.find(W + 'spacing').get(W + 'line') == '312'
assert base64.b64decode(r['txt']) == '第一行\nsecond\n'.encode('utf-8')
PY
