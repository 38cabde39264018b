#!/usr/bin/env python3
"""Reference course server: the five requests the player sends to its API host.

Listens with HTTPS on --address:--port (127.0.0.2:443, the API host's address in the test
network) and answers, for every path with the query "?p=1&v=33&u=<publisher>":

    POST /           body (big-endian, content type application/octet-stream):
      11, 1, lid(12), cid(12), sync(int64)   course refresh. Known course with a newer
                                             stamp: {"crs": {"info", "data"}, "sync": S};
                                             otherwise {}. "user" and "digest" are added
                                             when the course's record has them. An unknown
                                             course: 404.
      110|111, 1, lid(12), cid(12), payload  a report: recorded, answered {}
      50, 1, lid(12), exam(12)               exam wait: header "x-wait" from the table
                                             (no header when the exam is not in it)
      anything else: 400; another content type: 415
    GET /player/     the version setting, e.g. "30-34"
    GET /img/<name>  the file <name> of --images (percent-decoded; no folders): 404 if none

The state (--state, JSON, re-read whenever it changes):

    {"courses": {"<lid hex><cid hex>": {"info": {...}, "data": [...], "sync": S,
                                         "user": {...}, "digest": "<32 hex>"}},
     "version": "30-34",
     "waits": {"<exam hex>": seconds}}

Every request is one JSON line in --log: method, path, query, hostname, kind (refresh,
report, wait, version, img, other), body (hex), status, fault. Every report is a JSON line
in --reports: {"hex": body, "count": n}, n = how often these exact bytes have arrived
(n > 1: a repeat; the server keeps one copy).

Faults (--script, JSON, re-read whenever it changes), taken per request: the first entry
of "queue" whose "kind" matches the request (or that has no "kind") is consumed;
otherwise "always" applies (when its kind matches or it has none):

    {"status": N}          answer N with an empty body ("location" adds that header,
                           "body" gives one)
    {"delay": S}           wait S seconds before answering
    {"body": "text"}       answer 200 with this body instead
    {"reset_after": N}     send the headers and N body bytes, then reset (RST)
    {"truncate": N}        send the headers (full length) and N body bytes, then close

--bad-cert serves a self-signed certificate made at start (not signed by the test CA)
instead of --cert/--key. Prints "ready" when listening; ends on SIGTERM.
"""
import argparse
import json
import os
import signal
import socket
import ssl
import struct
import subprocess
import sys
import tempfile
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, unquote, urlsplit


class JsonFile:
    """A JSON file re-read when its modification time or size changes."""

    def __init__(self, path, default):
        self.path, self.default = path, default
        self.stamp, self.value = None, default

    def get(self):
        if not self.path:
            return self.default
        try:
            st = os.stat(self.path)
            stamp = (st.st_mtime_ns, st.st_size, st.st_ino)
            if stamp != self.stamp:
                with open(self.path, encoding="utf-8") as f:
                    self.value = json.load(f)
                self.stamp = stamp
        except (OSError, ValueError):
            pass
        return self.value


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):
        pass

    def do_GET(self):
        self.handle_request(b"")

    def do_POST(self):
        length = int(self.headers.get("Content-Length") or 0)
        self.handle_request(self.rfile.read(length) if length else b"")

    def handle_request(self, body):
        srv = self.server
        url = urlsplit(self.path)
        kind = self.kind(url.path, body)
        fault = srv.next_fault(kind)
        entry = {"method": self.command, "path": url.path, "query": url.query,
                 "hostname": self.headers.get("Host", ""), "kind": kind, "body": body.hex(),
                 "type": self.headers.get("Content-Type", ""), "fault": fault}
        if fault.get("delay"):
            time.sleep(float(fault["delay"]))
        if "status" in fault:
            status, headers, data = int(fault["status"]), {}, fault.get("body", "").encode()
            if "location" in fault:
                headers["Location"] = fault["location"]
        elif "body" in fault:
            status, headers, data = 200, {}, fault["body"].encode()
        else:
            status, headers, data = self.answer(kind, url, body)
        entry["status"] = status
        srv.write_log(entry)
        self.send(status, headers, data, fault)

    def kind(self, path, body):
        if self.command == "GET":
            if path == "/player/":
                return "version"
            if path.startswith("/img/"):
                return "img"
            return "other"
        if path != "/" or not body:
            return "other"
        return {11: "refresh", 110: "report", 111: "report", 50: "wait"}.get(body[0], "other")

    def answer(self, kind, url, body):
        srv = self.server
        state = srv.state.get()
        if self.command == "POST" and self.headers.get("Content-Type") != "application/octet-stream":
            return 415, {}, b""
        if kind == "version":
            return 200, {}, str(state.get("version", "0-0")).encode()
        if kind == "img":
            name = unquote(url.path[len("/img/"):])
            if not name or "/" in name or "\\" in name or name in (".", ".."):
                return 404, {}, b""
            try:
                with open(os.path.join(srv.images, name), "rb") as f:
                    return 200, {"Content-Type": "application/octet-stream"}, f.read()
            except OSError:
                return 404, {}, b""
        if kind == "refresh" and len(body) == 34 and body[1] == 1:
            key = body[2:26].hex()
            (sync,) = struct.unpack(">q", body[26:34])
            course = state.get("courses", {}).get(key)
            if course is None:
                return 404, {}, b""
            reply = {}
            if int(course.get("sync", 0)) > sync:
                reply["crs"] = {"info": course.get("info", {}), "data": course.get("data", [])}
                reply["sync"] = int(course["sync"])
            for extra in ("user", "digest"):
                if extra in course:
                    reply[extra] = course[extra]
            return 200, {"Content-Type": "application/json"}, json.dumps(reply).encode()
        if kind == "report" and len(body) >= 26 and body[1] == 1:
            srv.record_report(body)
            return 200, {"Content-Type": "application/json"}, b"{}"
        if kind == "wait" and len(body) == 26 and body[1] == 1:
            wait = state.get("waits", {}).get(body[14:26].hex())
            headers = {} if wait is None else {"x-wait": str(wait)}
            return 200, headers, b""
        return 400, {}, b""

    def send(self, status, headers, data, fault):
        self.send_response(status)
        for k, v in headers.items():
            self.send_header(k, v)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        try:
            if "reset_after" in fault:
                self.wfile.write(data[:int(fault["reset_after"])])
                self.wfile.flush()
                time.sleep(0.2)
                self.close_connection = True
                sock = self.connection
                # Linger 0: closing sends a reset, not an orderly end.
                sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
                self.rfile.close()
                self.wfile.close()
                sock.close()
                return
            if "truncate" in fault:
                self.wfile.write(data[:int(fault["truncate"])])
                self.wfile.flush()
                self.close_connection = True
                self.connection.shutdown(socket.SHUT_RDWR)
                return
            self.wfile.write(data)
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError, OSError):
            self.close_connection = True


class Server(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, args, tls):
        super().__init__((args.address, args.port), Handler)
        self.socket = tls.wrap_socket(self.socket, server_side=True) if tls else self.socket
        self.images = args.images or "."
        self.state = JsonFile(args.state, {})
        self.script = JsonFile(args.script, {})
        self.log_path, self.reports_path = args.log, args.reports
        self.lock = threading.Lock()
        self.used = {}    # script stamp -> queue positions already consumed
        self.seen = {}    # report bytes -> how often they arrived

    def handle_error(self, request, client_address):
        pass  # cut transfers are the point of many tests

    def next_fault(self, kind):
        with self.lock:
            script = self.script.get()
            stamp = self.script.stamp
            used = self.used.setdefault(stamp, set())
            for i, f in enumerate(script.get("queue", [])):
                if i not in used and f.get("kind", kind) == kind:
                    used.add(i)
                    return dict(f)
            always = script.get("always", {})
            return dict(always) if always.get("kind", kind) == kind else {}

    def write_log(self, entry):
        if self.log_path:
            with self.lock, open(self.log_path, "a", encoding="utf-8") as f:
                f.write(json.dumps(entry) + "\n")

    def record_report(self, body):
        with self.lock:
            n = self.seen.get(body, 0) + 1
            self.seen[body] = n
            if self.reports_path:
                with open(self.reports_path, "a", encoding="utf-8") as f:
                    f.write(json.dumps({"hex": body.hex(), "count": n}) + "\n")


def self_signed(folder, host):
    key, cert = os.path.join(folder, "bad.key"), os.path.join(folder, "bad.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                    "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2", "-subj", "/CN=" + host,
                    "-addext", "subjectAltName=DNS:" + host, "-keyout", key, "-out", cert],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return cert, key


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--address", default="127.0.0.2")
    ap.add_argument("--port", type=int, default=443)
    ap.add_argument("--host", default=os.environ.get("ORV_API_HOST", "api.orvantis.test"),
                    help="the API host name (for --bad-cert)")
    ap.add_argument("--cert", help="server certificate (PEM)")
    ap.add_argument("--key", help="server key (PEM)")
    ap.add_argument("--bad-cert", action="store_true", help="serve a self-signed certificate")
    ap.add_argument("--state", help="courses, version and exam waits (JSON), re-read on change")
    ap.add_argument("--images", help="folder of pictures")
    ap.add_argument("--script", help="fault script (JSON), re-read on change")
    ap.add_argument("--log", help="request log (JSON lines)")
    ap.add_argument("--reports", help="report log (JSON lines)")
    args = ap.parse_args()

    tls = None
    scratch = tempfile.mkdtemp(prefix="courseserver.")
    cert, key = args.cert, args.key
    if args.bad_cert:
        cert, key = self_signed(scratch, args.host)
    if cert and key:
        tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        tls.load_cert_chain(cert, key)
    server = Server(args, tls)
    thread = threading.Thread(target=server.serve_forever, kwargs={"poll_interval": 0.1},
                              daemon=True)
    thread.start()
    done = threading.Event()
    signal.signal(signal.SIGTERM, lambda *a: done.set())
    signal.signal(signal.SIGINT, lambda *a: done.set())
    print("ready", flush=True)
    while not done.wait(0.5):
        pass
    server.shutdown()
    server.server_close()
    for name in os.listdir(scratch):
        os.remove(os.path.join(scratch, name))
    os.rmdir(scratch)


if __name__ == "__main__":
    sys.exit(main())
