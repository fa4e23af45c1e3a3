#!/usr/bin/python3
"""HTTP peers for the upload tests, on 127.0.0.1 only.

Prints "PORT <n>" once it listens, then serves one connection after another until it is
stopped (or, at the latest, after a minute).

Modes:
  order   reads the request (head and Content-Length body), judges the multipart body with
          Python's email package and writes what it found into --report, then answers
          "200 OK" with the bytes of --body-file (read anew for each request).
  raw     reads the request, then sends the bytes of --answer in --pieces and closes.
  silent  reads the request and never answers; waits for the client to close.
  sink    accepts and never reads.
  close   ends its side of the connection at once, takes some bytes and then drops the
          connection unread (the client's next send fails with EPIPE).
"""
import argparse
import os
import signal
import socket
import sys
import threading
import time
from email import policy
from email.parser import BytesParser

PAUSE = 0.02  # between the pieces of a raw answer, so that they arrive as separate reads


def read_request(conn):
    """The request head (up to its blank line) and a body of its Content-Length."""
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = conn.recv(65536)
        if not chunk:
            return data, b"", False
        data += chunk
        if len(data) > 1 << 20:
            return data, b"", False
    head, _, body = data.partition(b"\r\n\r\n")
    length = 0
    for line in head.split(b"\r\n")[1:]:
        name, _, value = line.partition(b":")
        if name.strip().lower() == b"content-length":
            length = int(value.strip())
    while len(body) < length:
        chunk = conn.recv(min(1 << 20, length - len(body)))
        if not chunk:
            break
        body += chunk
    return head + b"\r\n\r\n", body, len(body) == length


def write_atomic(path, data):
    with open(path + ".tmp", "wb") as f:
        f.write(data)
    os.replace(path + ".tmp", path)


def judge(head, body, complete, report_dir):
    lines = head.decode("latin-1").split("\r\n")
    out = ["request_line " + lines[0]]
    content_type = ""
    length = -1
    for line in lines[1:]:
        if not line:
            continue
        out.append("header " + line)
        name, _, value = line.partition(":")
        if name.lower() == "content-type":
            content_type = value.strip()
        if name.lower() == "content-length":
            length = int(value.strip())
    out.append("content_length %d" % length)
    out.append("received %d" % len(body))
    out.append("complete %d" % (1 if complete else 0))
    message = BytesParser(policy=policy.HTTP).parsebytes(
        b"Content-Type: " + content_type.encode("latin-1") + b"\r\n\r\n" + body)
    defects = list(message.defects)
    if message.is_multipart():
        for index, part in enumerate(message.iter_parts()):
            defects += part.defects
            name = part.get_param("name", header="content-disposition")
            filename = part.get_filename()
            payload = part.get_payload(decode=True)
            if filename is None:
                out.append("field %s %s" % (name, payload.decode("latin-1")))
            else:
                part_path = os.path.join(report_dir, "part-%d.bin" % index)
                write_atomic(part_path, payload)
                out.append("file %s %s %s %d %s" % (name, filename, part.get_content_type(), len(payload), part_path))
    out.append("multipart %d" % (1 if message.is_multipart() else 0))
    out.append("defects %d" % len(defects))
    write_atomic(os.path.join(report_dir, "head.bin"), head)
    write_atomic(os.path.join(report_dir, "body.bin"), body)
    write_atomic(os.path.join(report_dir, "report.txt"), ("\n".join(out) + "\n").encode("latin-1"))


def serve(conn, args):
    conn.settimeout(20)
    conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    try:
        if args.mode == "sink":
            time.sleep(60)
            return
        if args.mode == "close":
            conn.shutdown(socket.SHUT_WR)
            conn.recv(1024)
            return
        head, body, complete = read_request(conn)
        if args.mode == "order":
            judge(head, body, complete, args.report)
            with open(args.body_file, "rb") as f:
                answer_body = f.read()
            conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: %d\r\n"
                         b"Connection: close\r\n\r\n" % len(answer_body) + answer_body)
        elif args.mode == "raw":
            with open(args.answer, "rb") as f:
                answer = f.read()
            pieces = [int(p) for p in args.pieces.split(",") if p] if args.pieces else []
            at = 0
            for size in pieces:
                conn.sendall(answer[at:at + size])
                at += size
                time.sleep(PAUSE)
            conn.sendall(answer[at:])
        elif args.mode == "silent":
            while conn.recv(4096):
                pass
    except OSError:
        pass
    finally:
        conn.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("mode", choices=["order", "raw", "silent", "sink", "close"])
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--report")
    parser.add_argument("--body-file")
    parser.add_argument("--answer")
    parser.add_argument("--pieces")
    args = parser.parse_args()

    signal.alarm(60)
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", args.port))
    listener.listen(8)
    print("PORT %d" % listener.getsockname()[1], flush=True)
    while True:
        conn, _ = listener.accept()
        threading.Thread(target=serve, args=(conn, args), daemon=True).start()


if __name__ == "__main__":
    sys.exit(main())
