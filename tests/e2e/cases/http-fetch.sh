# "plugin:http|fetch" through the real bridge against a loopback server: a 16 MiB binary reply
# and a 1 MiB upload arrive intact (both travel on the scheme road), 100 fetches at once are all
# answered while the page keeps running timers and other calls, and file: addresses are refused,
# asked for directly or reached by a redirect.
cat >"$CASE_DIR/server.py" <<'PY'
import hashlib, http.server, random, sys, threading, time, urllib.parse
from pathlib import Path

out = Path(sys.argv[1])
BIG = random.Random(5).randbytes(16 << 20)
(out / "big.sha256").write_text(hashlib.sha256(BIG).hexdigest())
release = threading.Event()
lock = threading.Lock()
open_holds = 0
peak = 0


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def reply(self, status, body=b"", headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        global open_holds, peak
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query)
        if url.path == "/big":
            self.reply(200, BIG, [("Content-Type", "application/octet-stream")])
        elif url.path == "/hold":
            with lock:
                open_holds += 1
                peak = max(peak, open_holds)
                (out / "peak").write_text(str(peak))
            # Nothing is answered until the page says so, so the page's other work provably
            # runs while all these fetches are pending.
            release.wait(30)
            with lock:
                open_holds -= 1
            self.reply(200, ("ok " + query["i"][0]).encode())
        elif url.path == "/release":
            release.set()
            self.reply(200, b"released")
        elif url.path == "/redirect":
            self.reply(302, b"", [("Location", query["to"][0])])
        else:
            self.reply(404)

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        self.reply(200, f"{len(body)} {hashlib.sha256(body).hexdigest()}".encode())


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    request_queue_size = 128  # a burst of connections must not meet a full accept queue


servers = []
for _ in range(2):
    server = Server(("127.0.0.1", 0), Handler)
    servers.append(server)
    threading.Thread(target=server.serve_forever, daemon=True).start()
(out / "ports").write_text(" ".join(str(s.server_address[1]) for s in servers))
threading.Event().wait()
PY
python3 "$CASE_DIR/server.py" "$CASE_DIR" &
SERVER_PID=$!
trap 'kill $SERVER_PID 2>/dev/null' EXIT
wait_for '[ -s "$CASE_DIR/ports" ]' 20 || fail "the loopback server did not start"
read -r PORT RELEASE_PORT <"$CASE_DIR/ports"

cat >"$CASE_DIR/t.js" <<'JS'
(async () => {
  if (window.__VOSTREL_IPC__.label !== 'main') return;
  const base = 'http://127.0.0.1:PORT';
  const fetch = (args) => __vostrel.invoke('plugin:http|fetch', args);
  const hex = (bytes) => Array.from(new Uint8Array(bytes), (b) => b.toString(16).padStart(2, '0')).join('');
  const sha = async (bytes) => hex(await crypto.subtle.digest('SHA-256', bytes));
  const fromBase64 = (text) => Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
  const toBase64 = (bytes) => {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  };
  const refusal = (args) => fetch(args).then((a) => 'resolved ' + a.status, (e) => e);
  const r = {};
  try {
    const big = await fetch({ url: base + '/big', timeout: { secs: 60, nanos: 0 } });
    const bytes = fromBase64(big.data);
    r.big = { status: big.status, size: bytes.length, sha: await sha(bytes), type: big.headers['content-type'] };

    const upload = new Uint8Array(1 << 20).map((_, i) => (i * 7 + (i >> 9)) & 255);
    const echo = await fetch({ url: base + '/echo', method: 'POST', body: { type: 'Bytes', payload: toBase64(upload) } });
    r.upload = { status: echo.status, answer: new TextDecoder().decode(fromBase64(echo.data)), sha: await sha(upload) };

    let done = 0;
    let ticks = 0;
    const timer = setInterval(() => ticks++, 10);
    const held = Array.from({ length: 100 }, (_, i) =>
      fetch({ url: base + '/hold?i=' + i, timeout: { secs: 60, nanos: 0 } }).then((a) => { done++; return a; }));
    await new Promise((resolve) => setTimeout(resolve, 300));
    const ping = JSON.parse(await __vostrel.invoke('make_signature', { json: '{}' }));
    r.during = { done, ticks, ping: typeof ping.sign };
    await fetch({ url: 'http://127.0.0.1:RELEASE_PORT/release' });
    const answers = await Promise.all(held);
    clearInterval(timer);
    r.held = answers.map((a) => a.status + ' ' + new TextDecoder().decode(fromBase64(a.data)));

    r.file = await refusal({ url: 'file:///etc/passwd' });
    r.redirect = await refusal({ url: base + '/redirect?to=' + encodeURIComponent('file:///etc/passwd') });
  } catch (e) {
    r.error = String(e);
  }
  __vostrel.report(r);
  __vostrel.exit(0);
})();
JS
sed -i "s/RELEASE_PORT/$RELEASE_PORT/; s/PORT/$PORT/" "$CASE_DIR/t.js"
run_client "$CASE_DIR/t.js" main 90 --hidden || fail "client ended with $?"
r=$(reports main)
[ -n "$r" ] || fail "no report"
python3 - "$r" "$(cat "$CASE_DIR/big.sha256")" "$(cat "$CASE_DIR/peak")" <<'PY' || fail "fetch answers: $r"
import json, sys
r, big_sha, peak = json.loads(sys.argv[1]), sys.argv[2], int(sys.argv[3])
assert "error" not in r, r["error"]
assert r["big"] == {"status": 200, "size": 16 << 20, "sha": big_sha,
                    "type": "application/octet-stream"}, r["big"]
assert r["upload"]["status"] == 200 and r["upload"]["answer"] == f"{1 << 20} {r['upload']['sha']}", r["upload"]
# While every fetch was still held, timers fired and another command was answered.
assert r["during"]["done"] == 0 and r["during"]["ticks"] > 0 and r["during"]["ping"] == "string", r["during"]
assert r["held"] == [f"200 ok {i}" for i in range(100)], r["held"]
assert peak >= 16, peak  # a host's worth of connections open at once
assert r["file"].startswith("invalid args for plugin:http|fetch: only http and https"), r["file"]
assert r["redirect"].startswith("failed to execute API: redirect to another scheme refused"), r["redirect"]
PY
