#!/usr/bin/env python3
"""Writes tests/fixtures/signature-vectors.json: request signature cases worked out here, apart
from the C++ code, so that the client's tests and the service's verifier check one shared truth.

Run from the repository root: python3 tests/cpp/signature/make_vectors.py
"""
import base64
import hashlib
import json
import struct
from decimal import Decimal
from pathlib import Path

ROOT = Path(__file__).resolve().parents[3]
SECRET_FILE = "tests/fixtures/sign-secret.txt"

DEVICE = {
    "hw_model": "PC",
    "os_type": "linux",
    "os_arch": "x86_64",
    "os_name": "Debian GNU/Linux 12 (bookworm)",
    "os_version": "12 (6.1.0-18-amd64)",
    "kernel_version": "6.1.0-18-amd64",
    "cpu_id": "GenuineIntel",
    "cpu_name": "Total CPU",
    "cpu_brand": "Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz",
    "cpu_cores": "4",
    "mac_address": "52540012ab34",
    "device_id": "3f1c0a9e-27b4-4c55-9d0e-8a61f2b7c403",
    "app_id": "6f9619ff-8b86-1011-b42d-00c04fc964ff",
    "app_version": "0.2.7",
}

# (name, body text, seconds, nanos, random hex, verifiable by the service from the answer)
CASES = [
    ("empty object", "{}", 1767170000, 123456789, "00112233445566778899aabb", True),
    ("strings and numbers kept, other kinds left out",
     '{"base64":"abc","batchCount":3,"ok":true,"list":[1],"user":{"a":1},"none":null}',
     1767170001, 5, "ffeeddccbbaa998877665544", True),
    ("numbers in plain positional notation",
     '{"int":3,"half":2.5,"big":1e21,"small":1e-7,"past53":9007199254740993,"neg":-12.75,'
     '"whole":4.0,"zero":0}',
     1767170002, 999999999, "0123456789abcdef01234567", True),
    ("caller timestamp replaces the clock", '{"timestamp":"1","token":"tok"}',
     1767170003, 0, "a1a2a3a4a5a6a7a8a9aaabac", True),
    ("caller secret changes the signature and is dropped", '{"secret":"not-the-secret"}',
     1767170004, 1, "b1b2b3b4b5b6b7b8b9babbbc", False),
    ("caller sign takes part and is replaced", '{"sign":"caller","token":""}',
     1767170005, 2, "c1c2c3c4c5c6c7c8c9cacbcc", False),
    ("empty value gives key=", '{"note":""}', 1767170006, 3, "d1d2d3d4d5d6d7d8d9dadbdc", True),
    ("upper case sorts first, prefixes first",
     '{"a":"lower","Z":"upper","ab":"longer","token":"t"}',
     1767170007, 4, "e1e2e3e4e5e6e7e8e9eaebec", True),
    ("nothing escaped in the signing text", '{"text":"a&b=c \\"q\\"","name":"\u4e2d\u6587"}',
     1767170008, 5, "f1f2f3f4f5f6f7f8f9fafbfc", True),
    ("last duplicate key counts", '{"k":"first","k":"second"}',
     1767170009, 6, "0a0b0c0d0e0f101112131415", True),
    ("caller member replaces a device entry", '{"device_id":"from-caller"}',
     1767170010, 7, "161718191a1b1c1d1e1f2021", True),
]


def number_text(value: float) -> str:
    text = format(Decimal(repr(float(value))), "f")
    if "." in text:
        text = text.rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def members(body_text: str) -> dict:
    # dict() of the pairs keeps the last member of a repeated key, as the client's parser does
    last = dict(json.loads(body_text, object_pairs_hook=lambda pairs: pairs))
    out = {}
    for key, value in last.items():
        if isinstance(value, str):
            out[key] = value
        elif isinstance(value, (int, float)) and not isinstance(value, bool):
            out[key] = number_text(float(value))
    return out


def sort_key(key: str) -> bytes:
    return key.encode("utf-8")


def main() -> None:
    secret = (ROOT / SECRET_FILE).read_text(encoding="ascii").strip()
    assert len(secret) == 75
    cases = []
    for name, body, seconds, nanos, random_hex, verifiable in CASES:
        raw = struct.pack("<IQ", nanos, seconds) + bytes.fromhex(random_hex)
        nonce = base64.b64encode(raw).decode("ascii")
        entries = {"secret": secret, "timestamp": str(seconds), "nonce": nonce}
        entries.update(DEVICE)
        entries.update(members(body))
        text = "&".join(f"{k}={entries[k]}" for k in sorted(entries, key=sort_key))
        sign = hashlib.sha256(text.encode("utf-8")).hexdigest()
        answer = dict(entries)
        del answer["secret"]
        answer["sign"] = sign
        cases.append({
            "name": name,
            "body": body,
            "seconds": seconds,
            "nanos": nanos,
            "random_hex": random_hex,
            "nonce": nonce,
            "signing_text": text,
            "sign": sign,
            "answer": answer,
            "service_verifiable": verifiable,
        })
    doc = {
        "about": "Request signature cases. The signing text holds the test secret from "
                 + SECRET_FILE + "; keys are ordered by their UTF-8 bytes. service_verifiable "
                 "is false where the signing text used a caller value that the answer no "
                 "longer carries (a caller secret or sign), so a verifier must refuse it.",
        "secret_file": SECRET_FILE,
        "device": DEVICE,
        "number_texts": {"3": "3", "2.5": "2.5", "1e21": "1" + "0" * 21, "1e-7": "0.0000001",
                         "9007199254740993": "9007199254740992", "-12.75": "-12.75"},
        "cases": cases,
    }
    out = ROOT / "tests/fixtures/signature-vectors.json"
    out.write_text(json.dumps(doc, ensure_ascii=False, indent=2) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main()
