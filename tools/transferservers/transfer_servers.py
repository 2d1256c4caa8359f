#!/usr/bin/python3
"""FTP and HTTP servers on 127.0.0.1 for the transfer tests, the benchmarks and the demo.

    transfer_servers.py ftp  --root DIR [--user U --password P] [fault options]
    transfer_servers.py http --root DIR [fault options]

The server picks a free port (or takes --port), prints "PORT <n>" on one line and serves
until its standard input closes (or, with --parent-pid, until that process has ended) or
it is terminated. Fault options:
    --cut-after N    the data of each transfer ends after N bytes (FTP: the data
                     connection closes as if complete; HTTP: the announced length stays,
                     the connection closes)
    --stall-after N  after N bytes the server sends nothing more
    --no-resume      FTP refuses REST, HTTP ignores Range and always sends the whole file
    --log FILE       one line per command or request received
"""
import argparse
import os
import re
import sys
import threading
import time


def log_line(args, text):
    if args.log:
        with open(args.log, "a", encoding="utf-8") as f:
            f.write(text + "\n")


def watch_parent(pid):
    def wait():
        while True:
            try:
                os.kill(pid, 0)
            except OSError:
                os._exit(0)
            time.sleep(1)
    threading.Thread(target=wait, daemon=True).start()


def watch_stdin():
    def wait():
        try:
            while sys.stdin.buffer.read(4096):
                pass
        finally:
            os._exit(0)
    threading.Thread(target=wait, daemon=True).start()


class FaultyFile:
    """A file object whose data ends or stalls after a number of bytes."""

    def __init__(self, file, args):
        self._file = file
        self._args = args
        self._sent = 0
        self.name = file.name
        self.closed = False

    def read(self, count=-1):
        limit = self._args.cut_after if self._args.cut_after is not None else self._args.stall_after
        if limit is not None and self._sent >= limit:
            if self._args.stall_after is not None:
                time.sleep(3600)
            return b""
        if limit is not None and count > limit - self._sent:
            count = limit - self._sent
        data = self._file.read(count)
        self._sent += len(data)
        return data

    def seek(self, *a):
        return self._file.seek(*a)

    def tell(self):
        return self._file.tell()

    def close(self):
        self.closed = True
        self._file.close()


def serve_ftp(args):
    from pyftpdlib.authorizers import DummyAuthorizer
    from pyftpdlib.handlers import FTPHandler
    from pyftpdlib.servers import FTPServer

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")

    class Handler(FTPHandler):
        def pre_process_command(self, line, cmd, arg):
            log_line(args, line if cmd != "PASS" else "PASS ***")
            return super().pre_process_command(line, cmd, arg)

        def ftp_REST(self, line):
            if args.no_resume:
                self.respond("502 REST not implemented.")
                return
            return super().ftp_REST(line)

        def ftp_RETR(self, file):
            if args.cut_after is None and args.stall_after is None:
                return super().ftp_RETR(file)
            original = self.fs.open

            def faulty_open(filename, mode):
                return FaultyFile(original(filename, mode), args)
            self.fs.open = faulty_open
            try:
                return super().ftp_RETR(file)
            finally:
                self.fs.open = original

    Handler.authorizer = authorizer
    Handler.banner = "test server ready."
    Handler.permit_foreign_addresses = False
    server = FTPServer(("127.0.0.1", args.port), Handler)
    print("PORT %d" % server.address[1], flush=True)
    server.serve_forever(handle_exit=False)


def serve_http(args):
    from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

    class Handler(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *a):
            pass

        def path_of(self):
            from urllib.parse import unquote
            relative = unquote(self.path.split("?", 1)[0]).lstrip("/")
            full = os.path.realpath(os.path.join(args.root, relative))
            root = os.path.realpath(args.root)
            if not full.startswith(root + os.sep) or not os.path.isfile(full):
                return None
            return full

        def answer(self, with_body):
            log_line(args, "%s %s Range=%s" % (self.command, self.path, self.headers.get("Range", "")))
            path = self.path_of()
            if path is None:
                body = b"not found"
                self.send_response(404)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                if with_body:
                    self.wfile.write(body)
                return
            size = os.path.getsize(path)
            start = 0
            match = re.match(r"bytes=(\d+)-$", self.headers.get("Range", ""))
            if match and not args.no_resume:
                start = int(match.group(1))
                if start >= size:
                    self.send_response(416)
                    self.send_header("Content-Range", "bytes */%d" % size)
                    self.send_header("Content-Length", "0")
                    self.end_headers()
                    return
                self.send_response(206)
                self.send_header("Content-Range", "bytes %d-%d/%d" % (start, size - 1, size))
            else:
                self.send_response(200)
            self.send_header("Content-Length", str(size - start))
            self.send_header("Accept-Ranges", "bytes")
            self.end_headers()
            if not with_body:
                return
            with open(path, "rb") as f:
                f.seek(start)
                data = FaultyFile(f, args)
                while True:
                    chunk = data.read(65536)
                    if not chunk:
                        break
                    self.wfile.write(chunk)
            if data._sent < size - start:
                self.close_connection = True

        def do_GET(self):
            self.answer(True)

        def do_HEAD(self):
            self.answer(False)

    server = ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    server.daemon_threads = True
    print("PORT %d" % server.server_address[1], flush=True)
    server.serve_forever()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("kind", choices=["ftp", "http"])
    parser.add_argument("--root", required=True)
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--user", default="Filial")
    parser.add_argument("--password", default="")
    parser.add_argument("--cut-after", type=int)
    parser.add_argument("--stall-after", type=int)
    parser.add_argument("--no-resume", action="store_true")
    parser.add_argument("--log")
    parser.add_argument("--parent-pid", type=int, help="stop when this process ends, not with standard input")
    args = parser.parse_args()
    if args.parent_pid:
        watch_parent(args.parent_pid)
    else:
        watch_stdin()
    if args.kind == "ftp":
        serve_ftp(args)
    else:
        serve_http(args)


if __name__ == "__main__":
    main()
