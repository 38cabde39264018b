#!/usr/bin/env python3
"""Reference download server for tests, the demo and the benchmarks.

Serves a folder of complete cache files under the numbered download host names:

    http(s)://dlN.<domain>/<lid>/<digest>/<cid>/<mid>[L].velq?bytes=B&r=R&f=F&v=33

sending the file named <mid>[L].velq from byte B to its end. Host N listens on
127.0.0.(10 + N), port 80 (http) and, with --cert/--key, port 443 (https); the test
harness maps the names to those addresses in a private network namespace.

Faults are scripted in a JSON file that is re-read whenever it changes:

    {"hosts": {"4": {"queue": [F, ...], "always": F}},   per host: consumed in order,
     "queue": [F, ...],                                   then the shared queue,
     "always": F}                                         then the default
    F: {}                          serve normally
       {"status": 302}             answer with a status and no file (any code:
                                   302, 404, 500, 503, 580, 581, 582, ...)
       {"status": 503, "retry_after": "5"}
                                   the same with a Retry-After header (seconds or an
                                   HTTP date, sent as given)
       {"close_after": N}          send N bytes, then close the connection (FIN)
       {"reset_after": N}          send N bytes, then reset the connection (RST)
       {"rate": R}                 trickle the body at R bytes per second
       {"stall": S, "after": N}    send N bytes, then hold the connection S seconds
                                   (S < 0: until the client gives up) before going on
       {"variant": V}              send the file with its first byte replaced by V
       {"no_length": true}         send no Content-Length and close the connection at
                                   the end (with close_after: a short "complete" reply)
    Keys combine, e.g. {"rate": 20000, "close_after": 50000}.

Requests that ask to continue a file (bytes > 0) with another variant than the
file's, or past its end, get 500: the client's copy is not the server's file. The
download queue asks in its own form (the query begins with "r=", over http or https)
and is told the same with 400, upon which it starts the file over with f=0.

A status 300 + N (from a script) sends the client to server N; its Location names
that host.

Every request is logged to --log as one JSON line ("ev": "req"), and its end as
another ("ev": "end", with the bytes sent and how it ended), so tests can check
hosts, paths, queries and timings. The clock is CLOCK_MONOTONIC in seconds.
"""
import argparse
import json
import os
import select
import signal
import socket
import ssl
import struct
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlsplit

PATH_PARTS = 4  # lid, digest, cid, file


class Script:
    """The fault script, re-read when its file changes; queues are consumed per request."""

    def __init__(self, path):
        self.path = path
        self.lock = threading.Lock()
        self.stamp = None
        self.data = {}

    def _reload(self):
        if not self.path:
            return
        try:
            st = os.stat(self.path)
        except FileNotFoundError:
            stamp = None
        else:
            stamp = (st.st_mtime_ns, st.st_size, st.st_ino)
        if stamp == self.stamp:
            return
        self.stamp = stamp
        if stamp is None:
            self.data = {}
            return
        with open(self.path, encoding="utf-8") as f:
            self.data = json.load(f)

    def next_fault(self, host):
        with self.lock:
            self._reload()
            per_host = self.data.get("hosts", {}).get(str(host), {})
            q = per_host.get("queue")
            if q:
                return q.pop(0)
            q = self.data.get("queue")
            if q:
                return q.pop(0)
            if "always" in per_host:
                return per_host["always"]
            return self.data.get("always", {})


class Log:
    def __init__(self, path):
        self.lock = threading.Lock()
        self.file = open(path, "a", encoding="utf-8") if path else None
        self.count = 0

    def new_id(self):
        with self.lock:
            self.count += 1
            return self.count

    def write(self, entry):
        if not self.file:
            return
        entry["t"] = time.monotonic()
        line = json.dumps(entry, sort_keys=True)
        with self.lock:
            self.file.write(line + "\n")
            self.file.flush()


class FileBody:
    """A served file, read piece by piece as it is sent: the first bytes go out at once
    whatever the file's size, as from a real download server. `first` replaces the file's
    first byte (the "variant" fault)."""

    def __init__(self, f, size, first):
        self.f, self.size, self.first = f, size, first

    def __len__(self):
        return self.size

    def read(self, pos, n):
        self.f.seek(pos)
        piece = self.f.read(n)
        if pos == 0 and piece and self.first is not None:
            piece = bytes([self.first]) + piece[1:]
        return piece

    def close(self):
        self.f.close()


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "dlserver"

    def log_message(self, fmt, *args):  # the JSON log is the record
        pass

    def do_GET(self):
        srv = self.server
        rid = srv.log.new_id()
        url = urlsplit(self.path)
        query = {k: v[-1] for k, v in parse_qs(url.query, keep_blank_values=True).items()}
        fault = srv.script.next_fault(srv.host)
        entry = {"ev": "req", "id": rid, "host": srv.host, "scheme": srv.scheme,
                 "hostname": self.headers.get("Host", ""), "path": url.path,
                 "query": query, "raw_query": url.query, "fault": fault}
        status, body_from, data = self.resolve(url.path, query, fault,
                                               url.query.startswith("r="))
        entry["status"] = status
        srv.log.write(entry)
        how, sent = "done", 0
        try:
            if data is None:
                self.send_plain(status, fault.get("retry_after"))
            else:
                how, sent = self.send_file(data, body_from, fault)
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError, OSError):
            how = "client_closed"
        finally:
            if data is not None:
                data.close()
        srv.log.write({"ev": "end", "id": rid, "host": srv.host, "how": how, "sent": sent})

    def resolve(self, path, query, fault, queue=False):
        """Returns (status, offset, FileBody or None)."""
        if "status" in fault:
            return int(fault["status"]), 0, None
        parts = path.strip("/").split("/")
        if len(parts) != PATH_PARTS or not parts[-1].endswith(".velq") or "/.." in path:
            return 404, 0, None
        name = os.path.basename(parts[-1])
        full = os.path.join(self.server.root, name)
        try:
            f = open(full, "rb")
        except OSError:
            return 404, 0, None
        size = os.fstat(f.fileno()).st_size
        first = f.read(1)
        first = first[0] if first else None
        replaced = None
        if "variant" in fault and size:
            first = replaced = int(fault["variant"]) & 0xFF
        try:
            offset = int(query.get("bytes", "0"))
            variant = int(query.get("f", "3"))
        except ValueError:
            f.close()
            return 400, 0, None
        if offset < 0:
            f.close()
            return 400, 0, None
        if offset > 0 and (offset > size or (size and first != variant)):
            f.close()
            return (400 if queue else 500), 0, None
        return 200, offset, FileBody(f, size, replaced)

    def send_plain(self, status, retry_after=None):
        body = b"status %d\n" % status
        self.send_response(status)
        if retry_after is not None:
            self.send_header("Retry-After", str(retry_after))
        if 300 <= status < 400:
            host = self.headers.get("Host", "")
            domain = host.split(".", 1)[1] if "." in host else "invalid.test"
            self.send_header("Location", "%s://dl%d.%s%s" % (self.server.scheme, status - 300,
                                                          domain, self.path))
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
        self.wfile.flush()

    def send_file(self, data, offset, fault):
        length = len(data) - offset
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        if fault.get("no_length"):
            self.send_header("Connection", "close")
            self.close_connection = True
        else:
            self.send_header("Content-Length", str(length))
        self.end_headers()
        self.wfile.flush()
        limit = length
        cut = None
        for key in ("close_after", "reset_after"):
            if key in fault:
                limit = min(limit, int(fault[key]))
                cut = key
        rate = float(fault.get("rate", 0)) or None
        stall_at = int(fault.get("after", 0)) if "stall" in fault else None
        sent = 0
        start = time.monotonic()
        while sent < limit:
            if stall_at is not None and sent >= stall_at:
                if self.hold(float(fault["stall"])):
                    return "client_closed", sent
                stall_at = None
            chunk = 16384
            if rate:
                chunk = max(1, min(chunk, int(rate / 20)))
            if stall_at is not None:
                chunk = min(chunk, stall_at - sent) or chunk
            chunk = min(chunk, limit - sent)
            self.wfile.write(data.read(offset + sent, chunk))
            self.wfile.flush()
            sent += chunk
            if rate:
                ahead = start + sent / rate - time.monotonic()
                if ahead > 0:
                    time.sleep(ahead)
        if stall_at is not None and self.hold(float(fault["stall"])):
            return "client_closed", sent
        if cut == "reset_after":
            self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            self.close_connection = True
            self.connection.close()
            return "reset", sent
        if fault.get("no_length"):
            self.connection.shutdown(socket.SHUT_RDWR)
            return "closed", sent
        if cut == "close_after" and sent < length:
            self.close_connection = True
            self.connection.shutdown(socket.SHUT_RDWR)
            return "closed", sent
        return "done", sent

    def hold(self, seconds):
        """Sends nothing for `seconds` (< 0: forever). True when the client closed meanwhile."""
        end = None if seconds < 0 else time.monotonic() + seconds
        sock = self.connection
        while end is None or time.monotonic() < end:
            if self.server.stopping.is_set():
                return True
            r, _, _ = select.select([sock], [], [], 0.02)
            if r:
                try:
                    if not sock.recv(1, socket.MSG_PEEK):
                        return True
                except ValueError:
                    pass  # a TLS socket cannot peek; count it as still there
                except (ConnectionResetError, OSError, ssl.SSLError):
                    return True
                # A pipelined request: keep waiting, the client is still there.
                time.sleep(0.02)
        return False


class Server(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, addr, host, scheme, root, script, log, stopping, tls=None):
        super().__init__(addr, Handler)
        self.host, self.scheme, self.root = host, scheme, root
        self.script, self.log, self.stopping = script, log, stopping
        if tls:
            self.socket = tls.wrap_socket(self.socket, server_side=True)

    def handle_error(self, request, client_address):
        pass  # aborted transfers are the point of many tests


def parse_hosts(text):
    hosts = set()
    for part in text.split(","):
        if "-" in part:
            a, b = part.split("-")
            hosts.update(range(int(a), int(b) + 1))
        elif part:
            hosts.add(int(part))
    return sorted(hosts)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--root", required=True, help="folder of complete cache files")
    ap.add_argument("--hosts", default="0-19", help="server numbers, e.g. 0-19 or 0,1,4")
    ap.add_argument("--script", help="fault script (JSON), re-read on change")
    ap.add_argument("--log", help="request log (JSON lines)")
    ap.add_argument("--http-port", type=int, default=80)
    ap.add_argument("--https-port", type=int, default=443)
    ap.add_argument("--cert", help="server certificate (PEM) for https")
    ap.add_argument("--key", help="server key (PEM) for https")
    ap.add_argument("--base-address", default="127.0.0.", help="address prefix of host 0")
    ap.add_argument("--first", type=int, default=10, help="last address byte of host 0")
    args = ap.parse_args()

    script, log, stopping = Script(args.script), Log(args.log), threading.Event()
    tls = None
    if args.cert and args.key:
        tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        tls.load_cert_chain(args.cert, args.key)
    servers = []
    for n in parse_hosts(args.hosts):
        ip = "%s%d" % (args.base_address, args.first + n)
        servers.append(Server((ip, args.http_port), n, "http", args.root, script, log, stopping))
        if tls:
            servers.append(Server((ip, args.https_port), n, "https", args.root, script, log,
                                  stopping, tls))
    threads = [threading.Thread(target=s.serve_forever, kwargs={"poll_interval": 0.1}, daemon=True)
               for s in servers]
    for t in threads:
        t.start()

    done = threading.Event()
    signal.signal(signal.SIGTERM, lambda *a: done.set())
    signal.signal(signal.SIGINT, lambda *a: done.set())
    print("ready", flush=True)
    while not done.wait(0.5):
        pass
    stopping.set()
    for s in servers:
        s.shutdown()
        s.server_close()


if __name__ == "__main__":
    sys.exit(main())
