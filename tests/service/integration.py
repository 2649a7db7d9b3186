#!/usr/bin/env python3
"""Integration tests of vostrel-service over real HTTP on 127.0.0.1, against one database.

Starts the service (one or two instances on the same database), the fake vendors, and runs
every case; prints one line per case and ends with "N passed, N failed".

  integration.py --binary build/service/vostrel-service --database sqlite:/tmp/x/db \
                 --work /tmp/x [--two-instances]
"""
import argparse
import base64
import hashlib
import json
import os
import shutil
import signal
import socket
import ssl
import subprocess
import sys
import time
import traceback
import urllib.parse
import http.client

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import vostrel_client as vc  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
FAKES = os.path.join(ROOT, "tests", "fakes", "vendors")
SECRET = open(os.path.join(ROOT, "tests", "fixtures", "sign-secret.txt")).read().strip()
IDS = json.load(open(os.path.join(FAKES, "keys", "ids.json")))
PASSWORD = "correct horse battery"
QUOTA = 12


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_for_port(port, process, seconds=15):
    deadline = time.time() + seconds
    while time.time() < deadline:
        if process.poll() is not None:
            raise RuntimeError(f"process ended with {process.returncode}")
        try:
            socket.create_connection(("127.0.0.1", port), timeout=0.2).close()
            return
        except OSError:
            time.sleep(0.05)
    raise RuntimeError(f"nothing listens on {port}")


class Harness:
    def __init__(self, args):
        self.args = args
        self.fake_port = free_port()
        self.processes = []
        self.instances = {}
        self.fake = subprocess.Popen([sys.executable, os.path.join(FAKES, "fake_vendors.py"), "--port",
                                      str(self.fake_port)], stderr=open(os.path.join(args.work, "fake.log"), "w"))
        self.processes.append(self.fake)
        wait_for_port(self.fake_port, self.fake)

    def config(self, name, port, engine, tls=None, settings=None):
        path = os.path.join(self.args.work, f"{name}.json")
        fake = f"http://127.0.0.1:{self.fake_port}"
        config = {
            "listen": f"127.0.0.1:{port}", "database": self.args.database,
            "sign_secret_file": os.path.join(ROOT, "tests", "fixtures", "sign-secret.txt"),
            "daily_quota": QUOTA, "text_engine": engine, "threads": 4, "database_pool": 8,
            "vendors": {
                "youdao": {"url": fake + "/ocrapi", "app_key": IDS["youdao_app_key"],
                           "app_secret_file": os.path.join(FAKES, "keys", "youdao-app-secret.txt")},
                "xunfei": {"text_url": fake + "/v1/private/hh_ocr_recognize_doc", "latex_url": fake + "/v2/itr",
                           "app_id": IDS["xunfei_app_id"], "api_key": IDS["xunfei_api_key"],
                           "api_secret_file": os.path.join(FAKES, "keys", "xunfei-api-secret.txt")},
                "tencent": {"url": fake + "/", "secret_id": IDS["tencent_secret_id"],
                            "secret_key_file": os.path.join(FAKES, "keys", "tencent-secret-key.txt")},
            }}
        if tls:
            config["tls"] = tls
        for key, value in (settings or {}).items():
            if value is None:
                config.pop(key, None)  # the service's own default
            else:
                config[key] = value
        with open(path, "w") as f:
            json.dump(config, f)
        return path

    def start(self, name, engine="youdao", tls=None, settings=None, env=None, open_files=None,
              port=None, wait=True):
        """Starts an instance; `env` adds to its environment, `open_files` sets its soft
        open-file limit. With wait=False the process is answered as it runs."""
        port = port or (self.instances[name]["port"] if name in self.instances else free_port())
        config = self.config(name, port, engine, tls, settings)
        log = open(os.path.join(self.args.work, f"{name}.log"), "a")

        def limit():
            if open_files:
                import resource
                resource.setrlimit(resource.RLIMIT_NOFILE,
                                   (open_files, resource.getrlimit(resource.RLIMIT_NOFILE)[1]))

        process = subprocess.Popen([self.args.binary, "serve", "--config", config], stderr=log,
                                   stdout=subprocess.DEVNULL, preexec_fn=limit,
                                   env=dict(os.environ, **(env or {})))
        self.processes.append(process)
        if not wait:
            return process
        wait_for_port(port, process)
        self.instances[name] = {"port": port, "process": process, "config": config, "engine": engine}
        return port

    def log(self, name):
        return open(os.path.join(self.args.work, f"{name}.log"), errors="replace").read()

    def stop(self, name):
        process = self.instances[name]["process"]
        process.send_signal(signal.SIGTERM)
        process.wait(timeout=10)

    def user(self, action, username, stdin=PASSWORD + "\n"):
        config = next(iter(self.instances.values()))["config"]
        return subprocess.run([self.args.binary, "user", action, "--config", config, username],
                              input=stdin, capture_output=True, text=True, timeout=30)

    def query(self, sql):
        """The first field of the first row of `sql`, read straight from the database."""
        database = self.args.database
        if database.startswith("sqlite:"):
            import sqlite3
            with sqlite3.connect(database[len("sqlite:"):]) as db:
                return str(db.execute(sql).fetchone()[0])
        run = subprocess.run(["/usr/lib/postgresql/15/bin/psql", "-At", "-d", database, "-c", sql],
                             capture_output=True, text=True, timeout=30)
        if run.returncode != 0:
            raise RuntimeError(run.stderr)
        return run.stdout.strip()

    def client(self, name="a", device_id=None):
        return vc.Client(self.instances[name]["port"], SECRET, device_id=device_id)

    def close(self):
        for process in self.processes:
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()


# Vendor requests, built the way the client builds them.
def vendor_post(url, body, headers):
    parts = urllib.parse.urlsplit(url)
    conn = http.client.HTTPConnection(parts.hostname, parts.port, timeout=10)
    target = parts.path + ("?" + parts.query if parts.query else "")
    conn.request("POST", target, body=body, headers=headers)
    response = conn.getresponse()
    return response.status, json.loads(response.read())


IMAGE = base64.b64encode(os.urandom(300)).decode()


def youdao_fingerprint(text):
    return text if len(text) <= 20 else text[:10] + str(len(text)) + text[-10:]


def recognise_text(grant, image=IMAGE):
    if grant["engine"] == "youdao":
        params = dict(grant["params"])
        params["img"] = image
        return vendor_post(grant["url"], urllib.parse.urlencode(params),
                           {"Content-Type": "application/x-www-form-urlencoded"})
    params = json.loads(json.dumps(grant["params"]))
    params["payload"]["image"]["image"] = image
    return vendor_post(grant["url"], json.dumps(params), {"Content-Type": "application/json"})


def table_material(image=IMAGE, host=IDS["tencent_host"]):
    stamp = int(time.time())
    ymd = time.strftime("%Y-%m-%d", time.gmtime(stamp))
    payload = json.dumps({"ImageBase64": image}, separators=(",", ":"))
    canonical = "\n".join(["POST", "/", "", "content-type:application/json", "host:" + host, "",
                           "content-type;host", hashlib.sha256(payload.encode()).hexdigest()])
    scope = f"{ymd}/ocr/tc3_request"
    to_sign = "\n".join(["TC3-HMAC-SHA256", str(stamp), scope, hashlib.sha256(canonical.encode()).hexdigest()])
    headers = {"X-TC-Action": "RecognizeTableOCR", "X-TC-Region": "ap-beijing", "X-TC-Timestamp": str(stamp),
               "X-TC-Version": "2018-11-19", "Content-Type": "application/json", "Host": host,
               "Authorization": f"TC3-HMAC-SHA256 Credential={IDS['tencent_secret_id']}/{scope}, "
                                "SignedHeaders=content-type;host, Signature="}
    return ymd, to_sign, headers, payload


def latex_material(image=IMAGE):
    lines = "".join(image[i:i + 76] + "\r\n" for i in range(0, len(image), 76))
    body = json.dumps({"common": {"app_id": IDS["xunfei_app_id"]},
                       "business": {"ent": "teach-photo-print", "aue": "raw"},
                       "data": {"image": lines}}, separators=(",", ":"))
    digest = "SHA-256=" + base64.b64encode(hashlib.sha256(body.encode()).digest()).decode()
    return body, digest


def exchange(port, data, source="127.0.0.1", timeout=5):
    """Sends raw bytes on a fresh connection and answers everything read until the service
    closes it (or `timeout` passes without a byte)."""
    with socket.create_connection(("127.0.0.1", port), timeout=timeout, source_address=(source, 0)) as s:
        s.sendall(data)
        chunks = []
        try:
            while True:
                chunk = s.recv(65536)
                if not chunk:
                    break
                chunks.append(chunk)
        except (socket.timeout, ConnectionResetError):
            pass
        return b"".join(chunks)


def status_lines(raw):
    return [line for line in raw.split(b"\r\n") if line.startswith(b"HTTP/1.")]


def signed_post(path, body, close=False):
    data = json.dumps(vc.sign_body(body, SECRET)).encode()
    return (f"POST /api/{path} HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
            f"{'Connection: close' + chr(13) + chr(10) if close else ''}"
            f"Content-Length: {len(data)}\r\n\r\n").encode() + data


def in_parallel(count, fn):
    """Runs fn(i) on `count` threads released together; answers their results in order."""
    import threading
    results = [None] * count
    gate = threading.Barrier(count)

    def run(i):
        gate.wait()
        try:
            results[i] = fn(i)
        except Exception as error:  # noqa: BLE001 - reported as the result
            results[i] = error
    threads = [threading.Thread(target=run, args=(i,)) for i in range(count)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    return results


FAKETIME = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"


def shifted_clock(offset):
    """The environment that shifts a process's view of the time by `offset` (libfaketime)."""
    return {"LD_PRELOAD": FAKETIME, "FAKETIME": offset, "DONT_FAKE_MONOTONIC": "1"}


def raise_own_open_files(wanted):
    import resource
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    if soft < wanted:
        resource.setrlimit(resource.RLIMIT_NOFILE, (min(wanted, hard), hard))


class Suite:
    def __init__(self, harness):
        self.h = harness
        self.passed = 0
        self.failed = 0

    def run(self, name, fn):
        try:
            fn()
            self.passed += 1
            print(f"ok   {name}", flush=True)
        except Exception as error:  # noqa: BLE001 - every failure is reported, none ends the run
            self.failed += 1
            print(f"FAIL {name}: {error!r}", flush=True)
            traceback.print_exc(limit=3, file=sys.stdout)


def expect(condition, message):
    if not condition:
        raise AssertionError(message)


def logged_in(h, username, name="a"):
    client = h.client(name)
    reply = client.login(username, PASSWORD)
    expect(reply["code"] == 1, reply)
    return client


def cases(h, two):
    users = ["ann@example.com", "13800138000", "limit@example.com", "quota@example.com",
             "gone@example.com", "batch@example.com", "shared@example.com", "devices@example.com",
             "parallel@example.com", "burst@example.com", "clock@example.com", "off@example.com",
             "crash@example.com"]

    def add_users():
        for user in users:
            result = h.user("add", user)
            expect(result.returncode == 0, result.stderr)
        again = h.user("add", users[0])
        expect(again.returncode != 0 and "exists" in again.stderr, again.stderr)
        bad = h.user("add", "not-a-name")
        expect(bad.returncode != 0, bad.stderr)
        short = h.user("add", "x@example.com", stdin="short\n")
        expect(short.returncode != 0, short.stderr)

    def login_and_session():
        c = h.client()
        expect(c.login("ann@example.com", "wrong")["code"] == 0, "wrong password accepted")
        expect(c.login("nobody@example.com", PASSWORD)["code"] == 0, "unknown user accepted")
        reply = c.login("13800138000", PASSWORD)
        expect(reply["code"] == 1 and reply["data"]["user"]["username"] == "13800138000", reply)
        expect(len(c.token) == 64, c.token)
        expect(c.post("user/check")["data"]["logout"] is False, "fresh session checked out")
        first = c.token
        launch = c.post("user/launch", {"source": "startup"})
        expect(launch["code"] == 1 and launch["data"]["token"] != first, launch)
        c.token = launch["data"]["token"]
        expect(c.post("user/check")["data"]["logout"] is False, "rotated token not live")
        expect(c.post("user/logout")["code"] == 1, "logout")
        expect(c.post("user/check")["data"]["logout"] is True, "session survived logout")
        relaunch = c.post("user/launch", {"source": "startup"})
        expect(relaunch["code"] == 3 and relaunch["data"]["relaunch"] is True, relaunch)
        c.token = ""
        expect(c.post("user/launch", {"source": "startup"})["code"] == 0, "launch without token")

    def sign_text():
        c = logged_in(h, "ann@example.com")
        reply = c.post("sign/text", {"base64": youdao_fingerprint(IMAGE)})
        expect(reply["code"] == 1, reply)
        grant = reply["data"]
        expect(grant["engine"] == h.instances["a"]["engine"], grant)
        status, answer = recognise_text(grant)
        expect(status == 200, (status, answer))
        if grant["engine"] == "youdao":
            expect(answer["errorCode"] == "0" and answer["Result"]["regions"], answer)
            # The fake really checks: another image than the one fingerprinted is refused.
            status, answer = recognise_text(grant, IMAGE[:-4] + "AAAA")
            expect(answer["errorCode"] == "202", answer)
        else:
            expect(answer["header"]["code"] == 0, answer)

    def sign_text_xunfei():
        c = logged_in(h, "ann@example.com", "b")
        reply = c.post("sign/text", {"base64": youdao_fingerprint(IMAGE)})
        expect(reply["code"] == 1 and reply["data"]["engine"] == "xunfei", reply)
        status, answer = recognise_text(reply["data"])
        expect(status == 200 and answer["header"]["code"] == 0, (status, answer))
        text = json.loads(base64.b64decode(answer["payload"]["recognizeDocumentRes"]["text"]))
        expect(text["lines"], text)

    def sign_table():
        c = logged_in(h, "ann@example.com")
        ymd, to_sign, headers, payload = table_material()
        reply = c.post("sign/table", {"ymd": ymd, "strToSign": to_sign})
        expect(reply["code"] == 1 and reply["data"]["engine"] == "tencent", reply)
        headers["Authorization"] += reply["data"]["params"]["signature"]
        status, answer = vendor_post(reply["data"]["url"], payload, headers)
        expect(status == 200 and answer["Response"].get("Data"), answer)
        status, answer = vendor_post(reply["data"]["url"], payload.replace('":"', '":"x'), headers)
        expect(answer["Response"]["Error"]["Code"] == "AuthFailure.SignatureFailure", answer)
        # Strings of another shape are not signed at all.
        other = to_sign.replace("/ocr/", "/cvm/")
        refused = c.post("sign/table", {"ymd": ymd, "strToSign": other})
        expect(refused["code"] == 0 and refused["data"]["reason"] == "params", refused)

    def sign_latex():
        c = logged_in(h, "ann@example.com")
        body, digest = latex_material()
        reply = c.post("sign/latex", {"digestBase64": digest})
        expect(reply["code"] == 1 and reply["data"]["engine"] == "xunfei", reply)
        status, answer = vendor_post(reply["data"]["url"], body, reply["data"]["headers"])
        expect(status == 200 and answer["code"] == 0 and answer["data"]["region"], (status, answer))
        status, answer = vendor_post(reply["data"]["url"], body.replace("raw", "RAW"), reply["data"]["headers"])
        expect(status == 401, (status, answer))

    def bad_signatures():
        c = logged_in(h, "ann@example.com")
        body = c.signed("user/check")
        body["token"] = body["token"][:-1] + ("0" if body["token"][-1] != "0" else "1")
        status, reply = c.raw("/api/user/check", json.dumps(body))
        expect(status == 200 and reply["code"] == 2, reply)
        stale = c.signed("user/check", timestamp=int(time.time()) - 301)
        status, reply = c.raw("/api/user/check", json.dumps(stale))
        expect(reply["code"] == 2, reply)
        once = json.dumps(c.signed("user/check"))
        expect(c.raw("/api/user/check", once)[1]["code"] == 1, "first use refused")
        expect(c.raw("/api/user/check", once)[1]["code"] == 2, "replay accepted")
        other_secret = vc.sign_body({"token": c.token}, "y" * 75)
        expect(c.raw("/api/user/check", json.dumps(other_secret))[1]["code"] == 2, "foreign secret")

    def login_limit():
        c = h.client()
        for _ in range(6):
            wrong = c.login("limit@example.com", "wrong")
            expect(wrong["code"] == 0 and "respCode" not in wrong["data"], wrong)
        # Locked out with a message of its own: respCode 400401 is the device limit's.
        reply = c.login("limit@example.com", PASSWORD)
        expect(reply["code"] == 0 and "respCode" not in reply["data"] and reply["msg"] != wrong["msg"],
               reply)

    def device_limit():
        h.start("devices", settings={"max_devices": 2})
        laptop, phone, tablet = (h.client("devices", device_id=d) for d in ("laptop", "phone", "tablet"))
        for c in (laptop, phone):
            expect(c.login("devices@example.com", PASSWORD)["code"] == 1, "login within the limit")
        first = laptop.token
        refused = tablet.login("devices@example.com", PASSWORD)
        expect(refused["code"] == 0 and refused["data"].get("respCode") == 400401, refused)
        expect(tablet.post("user/check")["data"]["logout"] is True, "a refused login left a session")
        # A device that holds a session logs in again: its old session is replaced, the other
        # device's stays, and the count stays at two.
        expect(laptop.login("devices@example.com", PASSWORD)["code"] == 1, "re-login refused")
        expect(laptop.token != first, "same token")
        stale = h.client("devices", device_id="laptop")
        stale.token = first
        expect(stale.post("user/check")["data"]["logout"] is True, "replaced session still live")
        expect(phone.post("user/check")["data"]["logout"] is False, "other device lost its session")
        expect(tablet.login("devices@example.com", PASSWORD)["data"].get("respCode") == 400401,
               "third device let in after a re-login")
        # A device that logs out frees its place.
        expect(phone.post("user/logout")["code"] == 1, "logout")
        expect(tablet.login("devices@example.com", PASSWORD)["code"] == 1, "freed place not given")
        h.stop("devices")

    def quota():
        c = logged_in(h, "quota@example.com")
        batch = c.post("sign/batch/new", {"batchId": "q-1", "batchCount": QUOTA + 1})
        expect(batch["code"] == 0 and batch["data"]["reason"] == "limited", batch)
        for i in range(QUOTA):
            expect(c.post("sign/text", {"base64": "abc"})["code"] == 1, f"grant {i}")
        limited = c.post("sign/text", {"base64": "abc"})
        expect(limited["code"] == 0 and limited["data"]["reason"] == "limited", limited)
        body, digest = latex_material()
        expect(c.post("sign/latex", {"digestBase64": digest})["data"]["reason"] == "limited", "latex quota")
        expect(c.post("sign/batch/new", {"batchId": "q-2", "batchCount": 1})["data"]["reason"] == "limited",
               "batch past quota")

    def batches():
        c = logged_in(h, "batch@example.com")
        batch_id = "6f9619ff-8b86-11eb-b42d-00c04fc964ff"
        reply = c.post("sign/batch/new", {"batchId": batch_id, "batchCount": 2, "batchNonce": "oa1b2c3d4"})
        expect(reply["code"] == 1 and reply["data"]["remaining"] == QUOTA, reply)
        expect(c.post("sign/text", {"base64": "abc", "batchId": batch_id})["code"] == 1, "text in batch")
        unknown = c.post("sign/text", {"base64": "abc", "batchId": "other"})
        expect(unknown["data"]["reason"] == "batch", unknown)

    def bad_input():
        c = h.client()
        checks = [
            ("not JSON", "/api/user/check", "{oops", 400),
            ("not an object", "/api/user/check", "[1,2,3]", 400),
            ("unknown path", "/api/user/delete", "{}", 404),
            ("no base path", "/user/check", "{}", 404),
        ]
        for what, path, data, status in checks:
            got, reply = c.raw(path, data)
            expect(got == status and reply and reply["code"] == 0, (what, got, reply))
        # Over 1 MiB: refused with 413 as soon as the head announces it.
        huge = b"{\"a\":\"" + b"x" * (1024 * 1024) + b"\"}"
        with socket.create_connection(("127.0.0.1", h.instances["a"]["port"]), timeout=10) as s:
            s.sendall(b"POST /api/user/check HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
                      b"Content-Length: " + str(len(huge)).encode() + b"\r\n\r\n")
            try:
                s.sendall(huge)
            except OSError:
                pass
            answer = s.recv(4096)
            expect(answer.startswith(b"HTTP/1.1 413"), answer[:80])
        # A client that waits for "100 Continue" before its body is told to go on.
        body = json.dumps(vc.sign_body({"token": ""}, SECRET)).encode()
        with socket.create_connection(("127.0.0.1", h.instances["a"]["port"]), timeout=5) as s:
            s.sendall(b"POST /api/user/check HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\n"
                      b"Content-Length: " + str(len(body)).encode() + b"\r\n\r\n")
            expect(s.recv(4096).startswith(b"HTTP/1.1 100"), "no 100 Continue")
            s.sendall(body)
            answer = s.recv(65536)
            expect(answer.startswith(b"HTTP/1.1 200") and b'"code":1' in answer, answer[:200])
        got, reply = c.raw("/api/user/check", None, method="GET")
        expect(got == 405 and reply["code"] == 0, ("GET", got, reply))
        typed = c.signed("user/check")
        typed["batchCount"] = 3
        got, reply = c.raw("/api/user/check", json.dumps(typed))
        expect(got == 200 and reply["code"] == 2, ("wrong type", reply))
        # A malformed request head gets an answer and the connection ends; the service lives on.
        with socket.create_connection(("127.0.0.1", h.instances["a"]["port"]), timeout=5) as s:
            s.sendall(b"POST /api/user/check HTTP/1.1\r\nContent-Length: nope\r\n\r\n")
            answer = s.recv(4096)
            expect(answer.startswith(b"HTTP/1.1 400"), answer[:80])
        with socket.create_connection(("127.0.0.1", h.instances["a"]["port"]), timeout=5) as s:
            s.sendall(b"\x00\xff garbage\r\n\r\n")
            expect(s.recv(4096).startswith(b"HTTP/1.1 400"), "garbage head")
        for reply in [c.raw("/api/user/check", "{}")[1]]:
            expect(reply is not None and reply["code"] == 2, reply)
        expect("Traceback" not in open(os.path.join(h.args.work, "a.log")).read(), "stack trace in log")

    def disable_while_serving():
        c = logged_in(h, "gone@example.com")
        result = h.user("disable", "gone@example.com", stdin="")
        expect(result.returncode == 0, result.stderr)
        expect(c.post("user/check")["data"]["logout"] is True, "disabled user still signed in")

    def restart_keeps_sessions():
        c = logged_in(h, "ann@example.com")
        h.stop("a")
        h.start("a", h.instances["a"]["engine"])
        c.conn.close()
        expect(c.post("user/check")["data"]["logout"] is False, "session lost over a restart")

    def logs_hold_no_secrets():
        text = open(os.path.join(h.args.work, "a.log")).read()
        expect("POST /api/user/login 200 code=1" in text, "no request line logged")
        for secret in (SECRET, PASSWORD, open(os.path.join(FAKES, "keys", "youdao-app-secret.txt")).read().strip()):
            expect(secret not in text, "a secret reached the log")

    def shared_database():
        a = logged_in(h, "shared@example.com", "a")
        b = h.client("b")
        b.token = a.token
        expect(b.post("user/check")["data"]["logout"] is False, "session not seen by the second instance")
        once = json.dumps(a.signed("user/check"))
        expect(a.raw("/api/user/check", once)[1]["code"] == 1, "first use")
        expect(b.raw("/api/user/check", once)[1]["code"] == 2, "replay on the other instance accepted")
        used = 0
        for i in range(QUOTA):
            expect((a if i % 2 else b).post("sign/text", {"base64": "abc"})["code"] == 1, f"grant {i}")
            used += 1
        expect(a.post("sign/text", {"base64": "abc"})["data"]["reason"] == "limited", "quota not shared")
        expect(b.post("user/logout")["code"] == 1, "logout on b")
        expect(a.post("user/check")["data"]["logout"] is True, "logout not seen by a")

    def tls():
        work = h.args.work
        cert, key = os.path.join(work, "cert.pem"), os.path.join(work, "key.pem")
        made = subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                               "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                               "-keyout", key, "-out", cert], capture_output=True, timeout=60)
        expect(made.returncode == 0, made.stderr)
        port = h.start("tls", tls={"cert": cert, "key": key})
        context = ssl.create_default_context(cafile=cert)
        conn = http.client.HTTPSConnection("127.0.0.1", port, context=context, timeout=10)
        body = json.dumps(vc.sign_body({"token": ""}, SECRET))
        conn.request("POST", "/api/user/check", body=body, headers={"Content-Type": "application/json"})
        reply = json.loads(conn.getresponse().read())
        expect(reply["code"] == 1 and reply["data"]["logout"] is True, reply)
        conn.close()
        h.stop("tls")

    def load_burst():
        # Many connections at once on one replayed body: every answer must still be an envelope
        # (HTTP 200, code 2), and the service must answer normally afterwards.
        script = os.path.join(h.args.work, "burst.lua")
        body = json.dumps(vc.sign_body({"token": ""}, SECRET))
        with open(script, "w") as f:
            f.write('wrk.method = "POST"\nwrk.headers["Content-Type"] = "application/json"\n'
                    f"wrk.body = {json.dumps(body)}\n")
        run = subprocess.run(["wrk", "-t4", "-c64", "-d2s", "-s", script,
                              f"http://127.0.0.1:{h.instances['a']['port']}/api/user/check"],
                             capture_output=True, text=True, timeout=30)
        expect(run.returncode == 0, run.stderr)
        expect("Non-2xx" not in run.stdout and "Socket errors" not in run.stdout, run.stdout)
        expect(h.client().post("user/check")["code"] == 1, "no normal answer after the burst")


    def smuggling_is_refused():
        port = h.instances["a"]["port"]
        smuggled = b"GET /api/smuggled HTTP/1.1\r\nHost: x\r\n\r\n"
        heads = {
            "gzip": b"Transfer-Encoding: gzip\r\n",
            "identity": b"Transfer-Encoding: identity\r\n",
            "xchunked": b"Transfer-Encoding: xchunked\r\n",
            "gzip then chunked": b"Transfer-Encoding: gzip, chunked\r\n",
            "chunked twice": b"Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n",
            "length and chunked": b"Content-Length: 5\r\nTransfer-Encoding: chunked\r\n",
            "two lengths": b"Content-Length: 0\r\nContent-Length: 0\r\n",
        }
        for what, fields in heads.items():
            body = b"0\r\n\r\n" if b"chunked" in fields and b"Length: 5" in fields else b""
            raw = exchange(port, b"POST /api/user/check HTTP/1.1\r\nHost: x\r\n" + fields + b"\r\n" +
                           body + smuggled)
            expect(status_lines(raw) == [b"HTTP/1.1 400 Bad Request"], (what, raw[:300]))
        # A signed grant smuggled behind a framing the service does not know is never answered.
        c = logged_in(h, "ann@example.com")
        grant = signed_post("sign/text", {"token": c.token, "base64": "abc"})
        raw = exchange(port, b"POST /api/user/check HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: gzip\r\n\r\n"
                       + grant)
        expect(status_lines(raw) == [b"HTTP/1.1 400 Bad Request"] and b"youdao" not in raw, raw[:300])
        # Plain chunked framing still works.
        data = json.dumps(vc.sign_body({"token": ""}, SECRET)).encode()
        raw = exchange(port, b"POST /api/user/check HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
                       b"Transfer-Encoding: chunked\r\n\r\n" + f"{len(data):x}\r\n".encode() + data +
                       b"\r\n0\r\n\r\n")
        expect(raw.startswith(b"HTTP/1.1 200") and b'"code":1' in raw, raw[:300])

    def head_and_unknown_methods():
        port = h.instances["a"]["port"]
        for first, status in ((b"HEAD /api/user/check", b"HTTP/1.1 405"),
                              (b"HEAD /api/nothing", b"HTTP/1.1 404"),
                              (b"BREW /api/user/check", b"HTTP/1.1 501")):
            raw = exchange(port, first + b" HTTP/1.1\r\nHost: x\r\n\r\n" +
                           signed_post("user/check", {"token": ""}, close=True))
            head, _, rest = raw.partition(b"\r\n\r\n")
            # Nothing between the first answer's head and the second answer.
            expect(head.startswith(status) and rest.startswith(b"HTTP/1.1 200"), (first, raw[:400]))

    def connections_cannot_be_exhausted():
        # Under a low soft open-file limit, 1500 connections from one address each send an
        # unfinished head; a client from another address is still answered.
        raise_own_open_files(4096)
        port = h.start("crowd", open_files=1024)
        holders, refused = [], 0
        try:
            for _ in range(1500):
                s = socket.socket()
                s.settimeout(5)
                s.bind(("127.0.0.2", 0))
                try:
                    s.connect(("127.0.0.1", port))
                    s.sendall(b"POST /api/user/check HTTP/1.1\r\nHost: x\r\nContent-Le")
                except OSError:
                    s.close()
                    continue
                holders.append(s)
            c = vc.Client(port, SECRET)
            c.conn.timeout = 8
            expect(c.post("user/check")["code"] == 1, "a client of another address was not answered")
            for s in holders:
                s.setblocking(False)
                try:
                    if s.recv(4096).startswith(b"HTTP/1.1 503"):
                        refused += 1
                except OSError:
                    pass
            expect(refused > 0, "no unfinished request beyond the per-client limit was refused")
        finally:
            for s in holders:
                s.close()
            h.stop("crowd")
        # Bodies being read are held within one budget over all connections: of 600 connections
        # each announcing 1 MiB (and sending most of it) those beyond it are told the service
        # is busy, so no client can make the service hold 600 MiB of bodies.
        port = h.start("bodies", settings={"unfinished_per_client": 2000})
        senders, busy = [], 0
        chunk = b"x" * (900 * 1024)
        try:
            for _ in range(600):
                s = socket.create_connection(("127.0.0.1", port), timeout=10)
                s.sendall(b"POST /api/user/check HTTP/1.1\r\nHost: x\r\nContent-Length: 1048000\r\n\r\n")
                try:
                    s.sendall(chunk)
                except OSError:
                    pass
                senders.append(s)
            # The refused ones are answered at once; the others wait for the rest of their body.
            import selectors
            waiting = selectors.DefaultSelector()
            for s in senders:
                waiting.register(s, selectors.EVENT_READ)
            while waiting.get_map():
                ready = waiting.select(timeout=2)
                if not ready:
                    break
                for key, _ in ready:
                    try:
                        busy += key.fileobj.recv(4096).startswith(b"HTTP/1.1 503")
                    except OSError:
                        pass
                    waiting.unregister(key.fileobj)
            # 256 bodies of 1 MiB fill the 256 MiB budget.
            expect(busy >= 300, f"only {busy} of 600 bodies beyond the budget were refused")
        finally:
            for s in senders:
                s.close()
            h.stop("bodies")
        # At the connection cap a connection is told the service is busy, not left waiting.
        port = h.start("capped", settings={"connection_cap": 20})
        idle = [socket.create_connection(("127.0.0.1", port), timeout=5) for _ in range(20)]
        try:
            raw = exchange(port, b"")
            expect(raw.startswith(b"HTTP/1.1 503") and b'"code":0' in raw, raw[:200])
        finally:
            for s in idle:
                s.close()
            h.stop("capped")

    def logins_do_not_stall_other_paths():
        # One hashing thread and a short queue: of 32 logins of unknown users some wait for it,
        # the rest are told the service is busy, and a check sent after them all is answered
        # while most of the waiting logins are still unanswered.
        port = h.start("hashing", settings={"threads": 2, "hash_threads": 1, "hash_queue": 8})
        import threading
        finished = []
        lock = threading.Lock()

        def attempt(i):
            if i == 32:
                time.sleep(0.05)  # orders the check after the logins; nothing is timed
                reply = vc.Client(port, SECRET).post("user/check")
                with lock:
                    return reply["code"], finished.count(200)
            c = vc.Client(port, SECRET)
            status, reply = c.raw("/api/user/login", json.dumps(c.signed("user/login", {
                "username": f"nobody{i}@example.com", "password": "wrong password", "type": "email"})))
            with lock:
                finished.append(status)
            return status, reply
        try:
            results = in_parallel(33, attempt)
            code, done_before_check = results[32]
            busy = [r for r in results[:32] if r[0] == 503]
            answered = [r for r in results[:32] if r[0] == 200]
            expect(code == 1, results[32])
            expect(len(busy) + len(answered) == 32, results[:32])
            expect(busy and all(r[1]["code"] == 0 and r[1]["msg"] for r in busy), busy[:2])
            expect(all(r[1]["code"] == 0 for r in answered), answered[:2])
            expect(done_before_check <= len(answered) // 2,
                   f"the check waited for {done_before_check} of {len(answered)} logins")
        finally:
            h.stop("hashing")

    def parallel_logins_count_only_failures():
        port = h.start("parallel", settings={"threads": 16, "hash_threads": 8})
        try:
            def right(i):
                return vc.Client(port, SECRET).login("parallel@example.com", PASSWORD)
            replies = in_parallel(8, right)
            expect(all(r["code"] == 1 for r in replies), [r["msg"] for r in replies])
            # A burst of guesses cannot pass the limit: six may fail, the rest are refused
            # unchecked, and then the right password is refused too.
            def wrong(i):
                return vc.Client(port, SECRET).login("burst@example.com", f"guess {i}")
            replies = in_parallel(20, wrong)
            wrong_answer = [r for r in replies if r["msg"] == replies[0]["msg"]]
            expect(all(r["code"] == 0 for r in replies), replies)
            messages = sorted({r["msg"] for r in replies})
            expect(len(messages) == 2, messages)
            counts = {m: sum(r["msg"] == m for r in replies) for m in messages}
            expect(sorted(counts.values()) == [6, 14], counts)
            expect(wrong_answer, replies)
            locked = vc.Client(port, SECRET).login("burst@example.com", PASSWORD)
            expect(locked["code"] == 0 and counts.get(locked["msg"]) == 14, (locked, counts))
        finally:
            h.stop("parallel")

    def pool_fits_a_stock_server():
        # The cluster runs with the stock max_connections (100): two more instances with every
        # default start beside the ones running, and a pool too large is refused by name.
        started = []
        try:
            for name in ("stock1", "stock2"):
                h.start(name, settings={"threads": None, "database_pool": None})
                started.append(name)
                expect(h.client(name).post("user/check")["code"] == 1, name)
            process = h.start("greedy", settings={"database_pool": 200}, wait=False)
            process.wait(timeout=60)
            expect(process.returncode != 0, "an instance started with a pool the server cannot hold")
            expect("max_connections" in h.log("greedy"), h.log("greedy")[-500:])
        finally:
            for name in started:
                h.stop(name)

    def wrong_clock_does_not_wipe_shared_state():
        c = logged_in(h, "clock@example.com")
        captured = json.dumps(c.signed("user/check"))
        expect(c.raw("/api/user/check", captured)[1]["code"] == 1, "first use")
        # Ten minutes ahead: it cleans nothing and says why.
        process = h.start("ahead", env=shifted_clock("+600s"), wait=False)
        deadline = time.time() + 20
        while "clean-up skipped" not in h.log("ahead") and time.time() < deadline and process.poll() is None:
            time.sleep(0.1)
        process.send_signal(signal.SIGTERM)
        process.wait(timeout=10)
        expect(c.raw("/api/user/check", captured)[1]["code"] == 2, "a replay passed after the clean-up")
        # A month ahead and unable to bind its port: it touches nothing.
        process = h.start("month", env=shifted_clock("+31d"), port=h.instances["a"]["port"], wait=False)
        process.wait(timeout=30)
        expect(process.returncode != 0, "a second instance bound a port in use")
        expect(c.post("user/check")["data"]["logout"] is False, "the session was wiped")

    def control_characters_are_refused():
        c = logged_in(h, "ann@example.com")
        refused = [
            ("NUL in a user name", "user/login", {"username": "ann@example.com\0junk", "password": PASSWORD,
                                                  "type": "email"}),
            ("tab in a password", "user/login", {"username": "ann@example.com", "password": PASSWORD + "\t",
                                                 "type": "email"}),
            ("DEL in a fingerprint", "sign/text", {"base64": "abc\x7f"}),
            ("C1 control in a member", "user/check", {"source": "a\u0085b"}),
            ("line feed outside the string to sign", "user/launch", {"source": "startup\n"}),
        ]
        for what, path, body in refused:
            reply = c.post(path, body)
            expect(reply["code"] == 2 and reply["data"].get("reason") == "params", (what, reply))
        # Nonces that differ after a NUL are refused before they reach storage, so neither can
        # stand for the other.
        for nonce in ("abc\0def", "abc\0xyz"):
            reply = c.post("user/check", nonce=nonce)
            expect(reply["code"] == 2 and reply["data"].get("reason") == "params", (nonce, reply))
        expect(c.post("user/check")["data"]["logout"] is False, "the session did not survive")

    def disabled_user_answer_confirms_nothing():
        expect(h.user("disable", "off@example.com", stdin="").returncode == 0, "disable")
        c = h.client()
        right, wrong = c.login("off@example.com", PASSWORD), c.login("off@example.com", "not the password")
        unknown = c.login("never@example.com", PASSWORD)
        expect(right == wrong == unknown and right["code"] == 0, (right, wrong, unknown))

    def kill_under_load():
        # A service killed in the middle of granting loses no grant it acknowledged, and the
        # database stays whole.
        port = h.start("crash", settings={"daily_quota": 0, "threads": 8})
        import threading
        acknowledged = [0] * 8
        stop = threading.Event()

        def load(i):
            c = vc.Client(port, SECRET)
            expect(c.login("crash@example.com", PASSWORD)["code"] == 1, "login")
            while not stop.is_set():
                try:
                    reply = c.post("sign/text", {"base64": "abc"})
                except Exception:  # noqa: BLE001 - the service is gone
                    return
                if reply["code"] == 1:
                    acknowledged[i] += 1
        threads = [threading.Thread(target=load, args=(i,)) for i in range(8)]
        for t in threads:
            t.start()
        while sum(acknowledged) < 300 and all(t.is_alive() for t in threads):
            time.sleep(0.05)
        h.instances["crash"]["process"].kill()
        h.instances["crash"]["process"].wait(timeout=10)
        stop.set()
        for t in threads:
            t.join(timeout=30)
        counted = int(h.query("SELECT COALESCE(SUM(used), 0) FROM grant_usage WHERE username = 'crash@example.com'"))
        expect(counted >= sum(acknowledged), (counted, sum(acknowledged)))
        expect(counted <= sum(acknowledged) + 8, (counted, sum(acknowledged)))  # at most one in flight each
        if h.args.database.startswith("sqlite:"):
            expect(h.query("PRAGMA integrity_check") == "ok", "integrity_check")

    suite = Suite(h)
    suite.run("user command adds users and refuses bad ones", add_users)
    suite.run("login, check, launch, logout", login_and_session)
    suite.run("sign/text grant verifies at the fake vendor", sign_text)
    if two:
        suite.run("sign/text grant for iFlytek verifies at the fake vendor", sign_text_xunfei)
    suite.run("sign/table grant verifies at the fake vendor", sign_table)
    suite.run("sign/latex grant verifies at the fake vendor", sign_latex)
    suite.run("changed member, stale time stamp, replayed nonce: code 2", bad_signatures)
    suite.run("more than five failed logins lock out, without the device code", login_limit)
    suite.run("max_devices: one device more gets respCode 400401, a device again replaces", device_limit)
    suite.run("daily quota and batches past it", quota)
    suite.run("batches register and carry grants", batches)
    suite.run("bad input is refused and the service lives on", bad_input)
    suite.run("a disabled user loses the session", disable_while_serving)
    if two:
        suite.run("two instances share sessions, nonces and quota", shared_database)
    if shutil.which("wrk"):
        suite.run("a burst of 64 connections gets envelopes only", load_burst)
    suite.run("framing a body two ways is refused with 400, nothing smuggled runs", smuggling_is_refused)
    suite.run("HEAD and unknown methods are answered without a body", head_and_unknown_methods)
    suite.run("unfinished heads and the connection cap do not lock other clients out",
              connections_cannot_be_exhausted)
    suite.run("password work neither stalls other paths nor queues without bound",
              logins_do_not_stall_other_paths)
    suite.run("right passwords in parallel all log in; a burst of guesses stops at the limit",
              parallel_logins_count_only_failures)
    if two:
        suite.run("the default pool fits a stock server; too large a pool names max_connections",
                  pool_fits_a_stock_server)
    if os.path.exists(FAKETIME):
        suite.run("an instance with a wrong clock deletes nothing shared", wrong_clock_does_not_wipe_shared_state)
    else:
        suite.run("faketime is installed (package faketime)", lambda: expect(False, "no faketime"))
    suite.run("control characters in members: code 2, reason params", control_characters_are_refused)
    suite.run("a disabled user gets one answer whatever the password", disabled_user_answer_confirms_nothing)
    suite.run("kill -9 under load: acknowledged grants counted, database whole", kill_under_load)
    suite.run("a restart loses no session", restart_keeps_sessions)
    suite.run("the log has request lines and no secrets", logs_hold_no_secrets)
    if not two and shutil.which("openssl"):
        suite.run("serves HTTPS with the configured certificate", tls)
    return suite


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--database", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--two-instances", action="store_true")
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)
    harness = None
    passed = failed = 0
    try:
        harness = Harness(args)
        harness.start("a", "youdao")
        if args.two_instances:
            harness.start("b", "xunfei")
        suite = cases(harness, args.two_instances)
        passed, failed = suite.passed, suite.failed
    except Exception as error:  # noqa: BLE001
        print(f"FAIL harness: {error!r}")
        failed += 1
    finally:
        if harness:
            harness.close()
    print(f"{passed} passed, {failed} failed")
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
