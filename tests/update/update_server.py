#!/usr/bin/env python3
"""A local https server for the online update tests.

Usage: update_server.py CERT KEY PAYLOAD
Prints the port it listens on, then serves until killed. The first part of
the path picks a case; the rest is the description or the program file.
"""
import hashlib
import http.server
import ssl
import sys
import time

cert, key, payload_path = sys.argv[1:4]
with open(payload_path, "rb") as f:
    PAYLOAD = f.read()
SHA = hashlib.sha256(PAYLOAD).hexdigest()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send_bytes(self, body, length=None):
        self.send_response(200)
        self.send_header("Content-Length", str(len(body) if length is None else length))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(body)
        self.wfile.flush()

    def description(self, case):
        port = self.server.server_address[1]
        url = "https://127.0.0.1:%d/%s/prog" % (port, case)
        ver, size, sha = "1.0.0.99", len(PAYLOAD), SHA
        if case == "old":
            ver = "1.0.0.1"
        elif case == "badsum":
            sha = "0" * 64
        elif case == "garbage":
            ver = "\x01\x02 not a version"
        elif case == "plainhttp":
            url = url.replace("https://", "http://")
        elif case == "nosum":
            return ("<ver>%s</ver><url>%s</url><memo>x</memo>" % (ver, url)).encode()
        return ("<ver>%s</ver>\n<url>%s</url>\n<size>%d</size>\n<sha256>%s</sha256>\n"
                "<memo>修正了若干问题\n第二行</memo>\n" % (ver, url, size, sha)).encode()

    def do_GET(self):
        parts = self.path.strip("/").split("/", 1)
        case = parts[0]
        rest = parts[1] if len(parts) > 1 else ""
        if case == "hang":
            time.sleep(20)
            return
        if case == "missing":
            rest = ""
        if rest == "kyupdate/daDava/daDavaUpdate.txt":
            self.send_bytes(self.description(case))
        elif rest == "prog":
            if case == "truncated":
                # Announce the whole file, send half of it, hang up.
                self.send_bytes(PAYLOAD[: len(PAYLOAD) // 2], length=len(PAYLOAD))
                self.close_connection = True
            elif case == "slow":
                # The whole file, a piece every 50 ms: time to press "停止".
                self.send_response(200)
                self.send_header("Content-Length", str(len(PAYLOAD)))
                self.send_header("Connection", "close")
                self.end_headers()
                for i in range(0, len(PAYLOAD), 10000):
                    try:
                        self.wfile.write(PAYLOAD[i:i + 10000])
                        self.wfile.flush()
                    except OSError:
                        return
                    time.sleep(0.05)
            elif case == "longer":
                self.send_bytes(PAYLOAD + PAYLOAD)
            else:
                self.send_bytes(PAYLOAD)
        else:
            self.send_response(404)
            self.send_header("Content-Length", "0")
            self.end_headers()


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.serve_forever()
