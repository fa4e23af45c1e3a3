#!/usr/bin/python3
"""Stand-in for the information and update services, for portico's tests; 127.0.0.1 only.

Prints "PORT <n>" once it listens, then answers requests until stopped (at the latest after
two minutes).

--routes FILE  a JSON object read anew for every request: the request path (with its query)
               maps to an answer {"status": 200, "body": text, "repeat": n, "length": true,
               "silent": false}. "body" is repeated "repeat" times; "length": false sends no
               Content-Length and ends the body by closing; "silent": true never answers.
               Unknown paths get 404.
--log FILE     every request appended as one JSON line: method, path, headers, body.
--tls CERT KEY serve HTTPS with that certificate.
"""
import argparse
import http.server
import json
import signal
import ssl
import sys
import threading
import time


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def answer(self, body_in):
        with open(self.server.routes_path, encoding="utf-8") as f:
            routes = json.load(f)
        with self.server.log_lock, open(self.server.log_path, "a", encoding="utf-8") as log:
            log.write(json.dumps({"method": self.command, "path": self.path,
                                  "headers": {k: v for k, v in self.headers.items()},
                                  "body": body_in.decode("latin-1")}) + "\n")
        route = routes.get(self.path)
        if route is None:
            self.send_response(404)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if route.get("silent"):
            time.sleep(120)
            return
        body = (route.get("body", "") * route.get("repeat", 1)).encode("utf-8")
        self.send_response(route.get("status", 200))
        self.send_header("Content-Type", "text/plain")
        if route.get("length", True):
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        self.answer(b"")

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        self.answer(self.rfile.read(length))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--routes", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--tls", nargs=2)
    args = parser.parse_args()
    signal.alarm(120)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.routes_path = args.routes
    server.log_path = args.log
    server.log_lock = threading.Lock()
    if args.tls:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.tls[0], args.tls[1])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print("PORT %d" % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
