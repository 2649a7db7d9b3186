#!/usr/bin/env python3
"""Writes a small PDF whose pages each show one line of text, optionally encrypted with a
user password (standard security handler, revision 3, 128-bit RC4).
Usage: make-pdf.py OUT.pdf "text of page 1" "text of page 2" ... [--password PW]"""
import hashlib
import struct
import sys

PAD = bytes.fromhex("28BF4E5E4E758A4164004E56FFFA01082E2E00B6D0683E802F0CA9FE6453697A")


def rc4(key, data):
    s = list(range(256))
    j = 0
    for i in range(256):
        j = (j + s[i] + key[i % len(key)]) % 256
        s[i], s[j] = s[j], s[i]
    out = bytearray()
    i = j = 0
    for byte in data:
        i = (i + 1) % 256
        j = (j + s[i]) % 256
        s[i], s[j] = s[j], s[i]
        out.append(byte ^ s[(s[i] + s[j]) % 256])
    return bytes(out)


def padded(password):
    return (password.encode("latin-1") + PAD)[:32]


class Security:
    """The standard handler's O, U and file key for a user password (owner = user)."""

    def __init__(self, password, file_id, permissions=-4):
        self.p = permissions
        digest = hashlib.md5(padded(password)).digest()
        for _ in range(50):
            digest = hashlib.md5(digest).digest()
        owner_key = digest[:16]
        o = rc4(owner_key, padded(password))
        for i in range(1, 20):
            o = rc4(bytes(b ^ i for b in owner_key), o)
        self.o = o
        h = hashlib.md5(padded(password) + o + struct.pack("<i", permissions) + file_id).digest()
        for _ in range(50):
            h = hashlib.md5(h[:16]).digest()
        self.key = h[:16]
        u = rc4(self.key, hashlib.md5(PAD + file_id).digest())
        for i in range(1, 20):
            u = rc4(bytes(b ^ i for b in self.key), u)
        self.u = u + bytes(16)

    def encrypt(self, number, data):
        k = hashlib.md5(self.key + struct.pack("<i", number)[:3] + b"\0\0").digest()[:16]
        return rc4(k, data)


def build(texts, password=None):
    file_id = hashlib.md5(("|".join(texts) + (password or "")).encode()).digest()
    sec = Security(password, file_id) if password else None
    objects = {}
    n_pages = len(texts)
    font = 3 + 2 * n_pages
    kids = " ".join(f"{3 + 2 * i} 0 R" for i in range(n_pages))
    objects[1] = b"<< /Type /Catalog /Pages 2 0 R >>"
    objects[2] = f"<< /Type /Pages /Kids [{kids}] /Count {n_pages} >>".encode()
    for i, text in enumerate(texts):
        page, content = 3 + 2 * i, 4 + 2 * i
        objects[page] = (f"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] "
                         f"/Resources << /Font << /F1 {font} 0 R >> >> /Contents {content} 0 R >>").encode()
        safe = text.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)")
        stream = f"BT /F1 28 Tf 72 680 Td ({safe}) Tj ET".encode("latin-1")
        if sec:
            stream = sec.encrypt(content, stream)
        objects[content] = b"<< /Length %d >>\nstream\n" % len(stream) + stream + b"\nendstream"
    objects[font] = b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"
    trailer_extra = b""
    if sec:
        enc = font + 1
        objects[enc] = (b"<< /Filter /Standard /V 2 /R 3 /Length 128 /P %d /O <%s> /U <%s> >>"
                        % (sec.p, sec.o.hex().encode(), sec.u.hex().encode()))
        trailer_extra = b" /Encrypt %d 0 R" % enc
    out = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    offsets = {}
    for number in sorted(objects):
        offsets[number] = len(out)
        out += b"%d 0 obj\n" % number + objects[number] + b"\nendobj\n"
    xref = len(out)
    count = max(objects) + 1
    out += b"xref\n0 %d\n0000000000 65535 f \n" % count
    for number in range(1, count):
        out += b"%010d 00000 n \n" % offsets[number]
    ident = file_id.hex().encode()
    out += (b"trailer\n<< /Size %d /Root 1 0 R /ID [<%s> <%s>]%s >>\nstartxref\n%d\n%%%%EOF\n"
            % (count, ident, ident, trailer_extra, xref))
    return bytes(out)


def main(argv):
    password = None
    if "--password" in argv:
        at = argv.index("--password")
        password = argv[at + 1]
        argv = argv[:at] + argv[at + 2:]
    out, texts = argv[0], argv[1:]
    with open(out, "wb") as f:
        f.write(build(texts, password))


if __name__ == "__main__":
    main(sys.argv[1:])
