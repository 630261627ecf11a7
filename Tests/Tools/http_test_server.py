#!/usr/bin/env python3
"""A local HTTP server for download tests (standard library only).

    http_test_server.py [--root DIR] [--max-seconds S]

Listens on 127.0.0.1 on a free port, prints "PORT <n>" on standard output and serves until its
standard input closes or --max-seconds pass, whichever comes first.

Endpoints (N, K: byte counts; the generated body byte i is (i * 31 + (i >> 8)) & 0xff):
  /plain/N                      N bytes with a Content-Length
  /chunked/N                    N bytes in chunked transfer encoding
  /file/NAME                    a file of --root
  /throttled/NAME?after=K&rate=R  a file of --root: K bytes at once, then R bytes per second
  /stall?size=N&first=K         announces N bytes, sends K, then sends nothing more
  /truncated?size=N&sent=K      announces N bytes, sends K, closes the connection
  /status/CODE                  answers with that status and a short text body
  /redirect/N                   redirects N times, then answers "redirected"
  /redirect-to?url=U            redirects to U
  /echo                         any method: the request line, headers as received, a blank line, the body
  /count                        the number of requests served before this one
"""

import argparse
import http.server
import os
import sys
import threading
import time
import urllib.parse

stop = threading.Event()
request_count = 0
count_lock = threading.Lock()


def pattern(start, count):
    return bytes(((i * 31 + (i >> 8)) & 0xFF) for i in range(start, start + count))


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    root = "."

    def log_message(self, format, *args):
        pass

    def send_body(self, status, body, content_type="application/octet-stream", extra=()):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        for name, value in extra:
            self.send_header(name, value)
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def trickle(self, data, rate):
        step = max(1, rate // 20)
        for offset in range(0, len(data), step):
            if stop.wait(step / rate):
                return
            self.wfile.write(data[offset:offset + step])
            self.wfile.flush()

    def route(self):
        global request_count
        with count_lock:
            served_before = request_count
            request_count += 1
        url = urllib.parse.urlsplit(self.path)
        query = {k: v[-1] for k, v in urllib.parse.parse_qs(url.query).items()}
        parts = url.path.strip("/").split("/", 1)
        name, argument = parts[0], (parts[1] if len(parts) > 1 else "")

        if name == "plain":
            return self.send_body(200, pattern(0, int(argument)))
        if name == "chunked":
            total = int(argument)
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            for start in range(0, total, 4096):
                chunk = pattern(start, min(4096, total - start))
                self.wfile.write(b"%x\r\n%s\r\n" % (len(chunk), chunk))
            self.wfile.write(b"0\r\n\r\n")
            return
        if name in ("file", "throttled"):
            path = os.path.join(self.root, os.path.basename(argument))
            if not os.path.isfile(path):
                return self.send_body(404, b"no such file", "text/plain")
            with open(path, "rb") as source:
                data = source.read()
            if name == "file":
                return self.send_body(200, data)
            after = int(query.get("after", "0"))
            rate = max(1, int(query.get("rate", "1024")))
            self.send_response(200)
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data[:after])
            self.wfile.flush()
            self.trickle(data[after:], rate)
            self.close_connection = True
            return
        if name == "stall":
            size, first = int(query.get("size", "1000")), int(query.get("first", "0"))
            self.send_response(200)
            self.send_header("Content-Length", str(size))
            self.end_headers()
            self.wfile.write(pattern(0, first))
            self.wfile.flush()
            stop.wait()
            self.close_connection = True
            return
        if name == "truncated":
            size, sent = int(query.get("size", "1000")), int(query.get("sent", "10"))
            self.send_response(200)
            self.send_header("Content-Length", str(size))
            self.end_headers()
            self.wfile.write(pattern(0, sent))
            self.close_connection = True
            return
        if name == "length-past-64-bits":
            self.send_response(200)
            self.send_header("Content-Length", "99999999999999999999999")
            self.end_headers()
            self.wfile.write(pattern(0, 10))
            self.close_connection = True
            return
        if name == "status":
            code = int(argument)
            return self.send_body(code, b"status %d" % code, "text/plain")
        if name == "redirect":
            remaining = int(argument)
            if remaining <= 0:
                return self.send_body(200, b"redirected", "text/plain")
            return self.send_body(302, b"", "text/plain", [("Location", "/redirect/%d" % (remaining - 1))])
        if name == "redirect-to":
            return self.send_body(302, b"", "text/plain", [("Location", query.get("url", "/"))])
        if name == "echo":
            length = int(self.headers.get("Content-Length", "0"))
            body = self.rfile.read(length) if length > 0 else b""
            head = "%s\n" % self.requestline
            head += "".join("%s: %s\n" % (key, value) for key, value in self.headers.items())
            return self.send_body(200, head.encode("latin-1") + b"\n" + body, "text/plain")
        if name == "count":
            return self.send_body(200, str(served_before).encode(), "text/plain")
        return self.send_body(404, b"unknown endpoint", "text/plain")

    def handle_one_request_safely(self):
        try:
            self.route()
        except (BrokenPipeError, ConnectionResetError):
            self.close_connection = True

    do_GET = do_POST = do_PUT = do_HEAD = handle_one_request_safely


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True
    # Many clients connect at once in the download tests; a short backlog would drop their connects.
    request_queue_size = 128


def main(argv):
    parser = argparse.ArgumentParser(description="Local HTTP server for download tests.")
    parser.add_argument("--root", default=".")
    parser.add_argument("--max-seconds", type=float, default=120.0)
    args = parser.parse_args(argv)
    Handler.root = args.root

    server = Server(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, kwargs={"poll_interval": 0.05}, daemon=True).start()
    print("PORT %d" % server.server_address[1], flush=True)

    def wait_for_stdin_close():
        while sys.stdin.buffer.read(4096):
            pass
        stop.set()

    threading.Thread(target=wait_for_stdin_close, daemon=True).start()
    stop.wait(args.max_seconds)
    stop.set()
    server.shutdown()
    server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
