#!/usr/bin/env python3
"""A forwarding HTTP proxy for end-to-end cases: every request, whatever address it names,
goes to the service on 127.0.0.1:TARGET_PORT.

    service-proxy.py LISTEN_PORT TARGET_PORT

The pages of a test build send the service's requests to the development address fixed at
build time; a case gives the client http_proxy=http://127.0.0.1:LISTEN_PORT so that they
reach a service of its own on a port of its own, and parallel runs never share one.
"""
import http.client
import sys
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import urlsplit

TARGET = int(sys.argv[2])
HOP_BY_HOP = {"connection", "proxy-connection", "keep-alive", "transfer-encoding", "te",
              "trailer", "upgrade", "proxy-authorization"}


class Forward(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def forward(self):
        parts = urlsplit(self.path)
        target = (parts.path or "/") + ("?" + parts.query if parts.query else "")
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else None
        headers = {k: v for k, v in self.headers.items() if k.lower() not in HOP_BY_HOP}
        upstream = http.client.HTTPConnection("127.0.0.1", TARGET, timeout=60)
        try:
            upstream.request(self.command, target, body=body, headers=headers)
            reply = upstream.getresponse()
            data = reply.read()
        except OSError as e:
            self.send_error(502, str(e))
            return
        finally:
            upstream.close()
        self.send_response(reply.status)
        for k, v in reply.getheaders():
            if k.lower() not in HOP_BY_HOP and k.lower() != "content-length":
                self.send_header(k, v)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    do_GET = do_POST = do_PUT = do_DELETE = do_HEAD = forward

    def log_message(self, fmt, *args):
        sys.stderr.write("proxy: " + (fmt % args) + "\n")


ThreadingHTTPServer(("127.0.0.1", int(sys.argv[1])), Forward).serve_forever()
