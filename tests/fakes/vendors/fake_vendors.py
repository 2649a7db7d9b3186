#!/usr/bin/env python3
"""A loopback stand-in for the three recognition vendors, for tests.

It recomputes every vendor signature from what it received, by each vendor's published
algorithm and with the test keys in keys/, and answers a canned recognition document in the
vendor's reply shape; anything that does not verify is refused the way the vendor refuses it.

  POST /ocrapi                              Youdao OCR (form, v3 sign)
  POST /v1/private/hh_ocr_recognize_doc     iFlytek text (URL authorization)
  POST /v2/itr                              iFlytek formula (signed headers, body digest)
  POST /                                    Tencent Cloud table OCR (TC3-HMAC-SHA256)
  GET  /__stats                             counts of verified and refused requests

Usage: fake_vendors.py [--port 18090] [--keys DIR] [--skew 300]
"""
import argparse
import base64
import hashlib
import hmac
import io
import json
import os
import sys
import threading
import time
import urllib.parse
import zipfile
from email.utils import parsedate_to_datetime
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

HERE = os.path.dirname(os.path.abspath(__file__))


def load_keys(folder):
    def secret(name):
        with open(os.path.join(folder, name), encoding="ascii") as f:
            return f.read().strip()

    with open(os.path.join(folder, "ids.json"), encoding="utf-8") as f:
        ids = json.load(f)
    return {
        "youdao_app_key": ids["youdao_app_key"], "youdao_app_secret": secret("youdao-app-secret.txt"),
        "xunfei_app_id": ids["xunfei_app_id"], "xunfei_api_key": ids["xunfei_api_key"],
        "xunfei_api_secret": secret("xunfei-api-secret.txt"),
        "tencent_secret_id": ids["tencent_secret_id"], "tencent_secret_key": secret("tencent-secret-key.txt"),
    }


def youdao_input(text):
    return text if len(text) <= 20 else text[:10] + str(len(text)) + text[-10:]


def hmac_sha256(key, text):
    return hmac.new(key, text.encode(), hashlib.sha256).digest()


def fresh(seconds, skew):
    return abs(time.time() - seconds) <= skew


def table_workbook():
    """A one-sheet .xlsx with two rows, as Base64: the smallest workbook readers accept."""
    parts = {
        "[Content_Types].xml": '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
        '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
        '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
        '<Default Extension="xml" ContentType="application/xml"/>'
        '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
        '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
        '</Types>',
        "_rels/.rels": '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
        '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>'
        '</Relationships>',
        "xl/workbook.xml": '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
        '<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
        'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
        '<sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>',
        "xl/_rels/workbook.xml.rels": '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
        '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>'
        '</Relationships>',
        "xl/worksheets/sheet1.xml": '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
        '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>'
        '<row r="1"><c r="A1" t="inlineStr"><is><t>Name</t></is></c><c r="B1" t="inlineStr"><is><t>Count</t></is></c></row>'
        '<row r="2"><c r="A2" t="inlineStr"><is><t>苹果</t></is></c><c r="B2"><v>3</v></c></row>'
        '</sheetData></worksheet>',
    }
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as archive:
        # A fixed member date keeps the archive the same bytes in every run, so a test can
        # build the expected workbook itself and compare an export with it.
        for name, text in parts.items():
            archive.writestr(zipfile.ZipInfo(name, date_time=(2022, 12, 5, 0, 0, 0)), text,
                             compress_type=zipfile.ZIP_DEFLATED)
    return base64.b64encode(buffer.getvalue()).decode()


YOUDAO_DOCUMENT = {"regions": [
    {"lines": [{"boundingBox": "10,20,110,20,110,50,10,50", "text": "Hello from the fake vendor", "lang": "en"},
               {"boundingBox": "10,60,110,60,110,90,10,90", "text": "second line", "lang": "en"}]},
    {"lines": [{"boundingBox": "10,120,210,120,210,150,10,150", "text": "你好，世界", "lang": "zh"}]},
]}
XUNFEI_TEXT_DOCUMENT = {"lines": [
    {"position": [10, 20, 110, 20, 110, 50, 10, 50], "text": "讯飞识别的文字"},
    {"position": [10, 60, 110, 60, 110, 90, 10, 90], "text": "second line"},
]}
XUNFEI_LATEX_DOCUMENT = {"region": [
    {"type": "text", "recog": {"content": "面积 ifly-latex-begin S = \\pi r^{2} ifly-latex-end 。"}},
]}


class Vendors:
    def __init__(self, keys, skew):
        self.keys, self.skew = keys, skew
        self.stats = {v: {"verified": 0, "refused": 0} for v in ("youdao", "xunfei_text", "xunfei_latex", "tencent")}
        self.lock = threading.Lock()
        self.workbook = table_workbook()

    def count(self, vendor, ok):
        with self.lock:
            self.stats[vendor]["verified" if ok else "refused"] += 1

    # Youdao: sign = sha256(appKey + input + salt + curtime + appSecret), input from the image.
    def youdao(self, headers, path, body):
        form = {k: v[-1] for k, v in urllib.parse.parse_qs(body.decode(), keep_blank_values=True).items()}
        problem = None
        if form.get("appKey") != self.keys["youdao_app_key"]:
            problem = "108"
        elif form.get("signType") != "v3" or "img" not in form or not form.get("img"):
            problem = "101"
        elif not form.get("curtime", "").isdigit() or not fresh(int(form["curtime"]), self.skew):
            problem = "206"
        else:
            text = (form["appKey"] + youdao_input(form["img"]) + form.get("salt", "") + form["curtime"]
                    + self.keys["youdao_app_secret"])
            if not hmac.compare_digest(hashlib.sha256(text.encode()).hexdigest(), form.get("sign", "")):
                problem = "202"
        self.count("youdao", problem is None)
        if problem:
            return 200, {"errorCode": problem}
        return 200, {"errorCode": "0", "Result": YOUDAO_DOCUMENT}

    # iFlytek: Base64 of HMAC-SHA256(apiSecret, "host: H\ndate: D\nPOST PATH HTTP/1.1[\ndigest: X]").
    def xunfei_check(self, host, date, path, authorization, names, digest=None):
        fields = {}
        for part in authorization.split(","):
            key, _, value = part.strip().partition("=")
            fields[key] = value.strip('"')
        if fields.get("api_key") != self.keys["xunfei_api_key"] or fields.get("algorithm") != "hmac-sha256":
            return "unknown api key"
        if fields.get("headers") != names:
            return "unexpected signed headers"
        try:
            when = parsedate_to_datetime(date).timestamp()
        except (TypeError, ValueError):
            return "bad date"
        if not fresh(when, self.skew):
            return "date too far from now"
        origin = f"host: {host}\ndate: {date}\nPOST {path} HTTP/1.1"
        if digest is not None:
            origin += f"\ndigest: {digest}"
        expected = base64.b64encode(hmac_sha256(self.keys["xunfei_api_secret"].encode(), origin)).decode()
        if not hmac.compare_digest(expected, fields.get("signature", "")):
            return "HMAC signature does not match"
        return None

    def xunfei_text(self, headers, path, body):
        url = urllib.parse.urlsplit(path)
        query = {k: v[-1] for k, v in urllib.parse.parse_qs(url.query).items()}
        try:
            authorization = base64.b64decode(query.get("authorization", ""), validate=True).decode()
        except ValueError:
            authorization = ""
        problem = None
        if query.get("host") != headers.get("Host"):
            problem = "host does not match"
        else:
            problem = self.xunfei_check(query.get("host", ""), query.get("date", ""), url.path, authorization,
                                        "host date request-line")
        if problem is None:
            try:
                request = json.loads(body)
                image = request["payload"]["image"]["image"]
                if request["header"]["app_id"] != self.keys["xunfei_app_id"] or not image:
                    problem = "bad request object"
                base64.b64decode(image, validate=True)
            except (ValueError, KeyError, TypeError):
                problem = "bad request object"
        self.count("xunfei_text", problem is None)
        if problem:
            return 401, {"message": problem, "header": {"code": 10313, "message": f"{problem}, code=10313"}}
        text = base64.b64encode(json.dumps(XUNFEI_TEXT_DOCUMENT, ensure_ascii=False).encode()).decode()
        return 200, {"header": {"code": 0, "message": "success", "sid": "fake"},
                     "payload": {"recognizeDocumentRes": {"encoding": "utf8", "format": "json", "text": text}}}

    def xunfei_latex(self, headers, path, body):
        digest = "SHA-256=" + base64.b64encode(hashlib.sha256(body).digest()).decode()
        problem = None
        if headers.get("Digest") != digest:
            problem = "digest does not match the body"
        else:
            problem = self.xunfei_check(headers.get("Host", ""), headers.get("Date", ""), path,
                                        headers.get("Authorization", ""), "host date request-line digest", digest)
        if problem is None:
            try:
                request = json.loads(body)
                if request["common"]["app_id"] != self.keys["xunfei_app_id"] or not request["data"]["image"]:
                    problem = "bad request object"
            except (ValueError, KeyError, TypeError):
                problem = "bad request object"
        self.count("xunfei_latex", problem is None)
        if problem:
            return 401, {"code": 10313, "message": problem}
        return 200, {"code": 0, "data": XUNFEI_LATEX_DOCUMENT, "desc": "success", "sid": "fake"}

    # Tencent Cloud TC3-HMAC-SHA256, recomputed from the received headers and body.
    def tencent(self, headers, path, body):
        problem = None
        authorization = headers.get("Authorization", "")
        prefix = "TC3-HMAC-SHA256 "
        fields = {}
        if authorization.startswith(prefix):
            for part in authorization[len(prefix):].split(", "):
                key, _, value = part.partition("=")
                fields[key] = value
        credential = fields.get("Credential", "").split("/")
        stamp = headers.get("X-TC-Timestamp", "")
        if len(credential) != 4 or credential[0] != self.keys["tencent_secret_id"] or credential[2:] != ["ocr", "tc3_request"]:
            problem = ("AuthFailure.SecretIdNotFound", "The SecretId is not found.")
        elif headers.get("X-TC-Action") != "RecognizeTableOCR":
            problem = ("InvalidAction", "The action is not supported.")
        elif not stamp.isdigit() or not fresh(int(stamp), self.skew):
            problem = ("AuthFailure.SignatureExpire", "The signature has expired.")
        elif time.strftime("%Y-%m-%d", time.gmtime(int(stamp))) != credential[1]:
            problem = ("AuthFailure.InvalidAuthorization", "The credential date is not the time stamp's.")
        else:
            signed = fields.get("SignedHeaders", "")
            # Canonical headers: names and values in lower case, trimmed.
            lines = [f"{name}:{(headers.get(name) or '').strip().lower()}" for name in signed.split(";")]
            canonical = "\n".join(["POST", urllib.parse.urlsplit(path).path, "", "\n".join(lines) + "\n", signed,
                                   hashlib.sha256(body).hexdigest()])
            scope = "/".join(credential[1:])
            to_sign = "\n".join(["TC3-HMAC-SHA256", stamp, scope, hashlib.sha256(canonical.encode()).hexdigest()])
            key = hmac_sha256(("TC3" + self.keys["tencent_secret_key"]).encode(), credential[1])
            key = hmac_sha256(hmac_sha256(key, "ocr"), "tc3_request")
            expected = hmac.new(key, to_sign.encode(), hashlib.sha256).hexdigest()
            if not hmac.compare_digest(expected, fields.get("Signature", "")):
                problem = ("AuthFailure.SignatureFailure",
                           "The provided credentials could not be validated. Please check your signature is correct.")
            else:
                try:
                    if not json.loads(body).get("ImageBase64"):
                        problem = ("InvalidParameter", "ImageBase64 is empty.")
                except (ValueError, AttributeError):
                    problem = ("InvalidParameter", "The body is not a JSON object.")
        self.count("tencent", problem is None)
        if problem:
            return 200, {"Response": {"Error": {"Code": problem[0], "Message": problem[1]}, "RequestId": "fake"}}
        return 200, {"Response": {"Data": self.workbook, "RequestId": "fake"}}


def make_handler(vendors):
    class Handler(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, fmt, *args):
            sys.stderr.write("fake-vendors: " + fmt % args + "\n")

        def reply(self, status, document):
            data = json.dumps(document, ensure_ascii=False).encode()
            self.send_response(status)
            self.send_header("Content-Type", "application/json; charset=utf-8")
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)

        def do_GET(self):
            if self.path == "/__stats":
                with vendors.lock:
                    return self.reply(200, vendors.stats)
            self.reply(404, {"message": "not found"})

        def do_POST(self):
            length = int(self.headers.get("Content-Length") or 0)
            body = self.rfile.read(min(length, 16 * 1024 * 1024))
            route = urllib.parse.urlsplit(self.path).path
            headers = {k: v for k, v in self.headers.items()}
            # http.server keeps header names as sent; look them up case-insensitively.
            lookup = CaseInsensitive(headers)
            handlers = {"/ocrapi": vendors.youdao, "/v1/private/hh_ocr_recognize_doc": vendors.xunfei_text,
                        "/v2/itr": vendors.xunfei_latex, "/": vendors.tencent}
            if route not in handlers:
                return self.reply(404, {"message": "not found"})
            status, document = handlers[route](lookup, self.path if route != "/" else route, body)
            self.reply(status, document)

    return Handler


class CaseInsensitive(dict):
    def __init__(self, headers):
        super().__init__({k.lower(): v for k, v in headers.items()})

    def get(self, key, default=None):
        return super().get(key.lower(), default)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--port", type=int, default=18090)
    parser.add_argument("--keys", default=os.path.join(HERE, "keys"))
    parser.add_argument("--skew", type=int, default=300)
    args = parser.parse_args()
    server = ThreadingHTTPServer(("127.0.0.1", args.port), make_handler(Vendors(load_keys(args.keys), args.skew)))
    sys.stderr.write(f"fake-vendors: listening on 127.0.0.1:{server.server_address[1]}\n")
    sys.stderr.flush()
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
