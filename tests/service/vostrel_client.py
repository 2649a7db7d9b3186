"""A small client of the service for the integration tests and the benchmark: it signs bodies
the way the desktop client does (its own implementation, so the two are checked against each
other) and speaks HTTP/1.1 with keep-alive."""
import base64
import hashlib
import http.client
import json
import os
import time

DEVICE = {
    "hw_model": "PC", "os_type": "linux", "os_arch": "x86_64",
    "os_name": "Debian GNU/Linux 12 (bookworm)", "os_version": "12 (6.1.0-18-amd64)",
    "kernel_version": "6.1.0-18-amd64", "cpu_id": "GenuineIntel", "cpu_name": "Total CPU",
    "cpu_brand": "Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz", "cpu_cores": "4",
    "mac_address": "52540012ab34", "device_id": "3f1c0a9e-27b4-4c55-9d0e-8a61f2b7c403",
    "app_id": "6f9619ff-8b86-1011-b42d-00c04fc964ff", "app_version": "0.2.7",
}


def number_text(value):
    if isinstance(value, int):
        return str(value)
    if value == int(value):
        return str(int(value))
    return format(value, "f").rstrip("0") if "e" in repr(value) else repr(value)


def make_nonce():
    now = time.time_ns()
    raw = (now % 1_000_000_000).to_bytes(4, "little") + (now // 1_000_000_000).to_bytes(8, "little")
    return base64.b64encode(raw + os.urandom(12)).decode()


def sign_body(body, secret, timestamp=None, nonce=None, device_id=None):
    entries = {"secret": secret, "timestamp": str(int(time.time()) if timestamp is None else timestamp),
               "nonce": nonce or make_nonce()}
    entries.update(DEVICE)
    if device_id is not None:
        entries["device_id"] = device_id
    for key in sorted(body):
        value = body[key]
        if isinstance(value, bool) or value is None or isinstance(value, (list, dict)):
            continue
        entries[key] = value if isinstance(value, str) else number_text(value)
    text = "&".join(f"{k}={entries[k]}" for k in sorted(entries, key=lambda k: k.encode()))
    entries["sign"] = hashlib.sha256(text.encode()).hexdigest()
    del entries["secret"]
    return entries


class Client:
    def __init__(self, port, secret, host="127.0.0.1", device_id=None):
        self.port, self.secret, self.host, self.device_id = port, secret, host, device_id
        self.conn = http.client.HTTPConnection(host, port, timeout=30)
        self.token = ""

    def raw(self, path, data, method="POST", headers=None):
        headers = dict(headers or {"Content-Type": "application/json"})
        for attempt in range(2):
            try:
                self.conn.request(method, path, body=data, headers=headers)
                response = self.conn.getresponse()
                payload = response.read()
                break
            except (http.client.HTTPException, ConnectionError, OSError):
                self.conn.close()
                self.conn = http.client.HTTPConnection(self.host, self.port, timeout=30)
                if attempt:
                    raise
        try:
            parsed = json.loads(payload)
        except ValueError:
            parsed = None
        return response.status, parsed

    def signed(self, path, body=None, **sign_options):
        body = dict(body or {})
        body.setdefault("token", self.token)
        sign_options.setdefault("device_id", self.device_id)
        return sign_body(body, self.secret, **sign_options)

    def post(self, path, body=None, **sign_options):
        status, envelope = self.raw("/api/" + path, json.dumps(self.signed(path, body, **sign_options)))
        assert status == 200, (status, envelope)
        return envelope

    def login(self, username, password):
        reply = self.post("user/login", {"username": username, "password": password,
                                         "type": "email" if "@" in username else "mobile"})
        if reply["code"] == 1:
            self.token = reply["data"]["token"]
        return reply
