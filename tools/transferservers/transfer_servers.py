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
Lying answers (each a fault a client must not take for the file):
    FTP  --size-delta D        SIZE answers the real size + D
    FTP  --extra-bytes N       RETR sends N bytes more than the file holds
    FTP  --rest-ignored        REST is accepted, but RETR sends from the start
    FTP  --stall-command CMD   CMD (SIZE, MDTM, ...) never gets a reply
    FTP  --refuse-command CMD  CMD is answered "502 Command not implemented."
    FTP  --stall-banner        a connection is accepted, the greeting never comes
Upload faults (FTP STOR; the server keeps what it stored, as a real one would):
    --stor-drop-after N    after N bytes the data connection is closed and, lying, the
                           upload is answered "226 Transfer complete."
    --stor-full-after N    after N bytes the disk is "full": the data connection is closed
                           and the upload is answered with --stor-full-code (552 or 452)
    --delay-226 S          the reply to a complete upload comes S seconds late
    --refuse-size CODE     SIZE is answered CODE (500 or 502): the command is unknown
    HTTP --redirect-to URL     every answer is a 302 to URL with an HTML page as body
    HTTP --get-length-delta D  GET announces its length + D and sends the real data
    HTTP --no-length           GET announces no length and ends the body by closing
    HTTP --range-start-delta D a 206 names a start D bytes off the one it sends from
    HTTP --range-total-delta D a 206 names a total D bytes off the file's size
    HTTP --range-star          a 206 carries "Content-Range: bytes */size"
    HTTP --range-on-200        a Range is answered 200 with a Content-Range and the tail
    HTTP --ignore-if-range     If-Range is ignored: a changed file is still sent as a 206
    HTTP --stall-headers       a request is read, the answer never comes
Every HTTP answer of a file carries an ETag and a Last-Modified made from its size and time.
"""
import argparse
import email.utils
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
        data = self._read(count)
        if not data and getattr(self._args, "extra_bytes", None) and not getattr(self, "_extra_sent", False):
            self._extra_sent = True
            return b"X" * self._args.extra_bytes
        return data

    def _read(self, count=-1):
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


def faulty_upload_channel(args, DTPHandler):
    """The data channel of the upload faults: it stores at most N bytes and then closes,
    with a lying 226 or a disk-full reply; or it holds back the 226 of a complete upload."""
    limit = args.stor_drop_after if args.stor_drop_after is not None else args.stor_full_after
    if args.stor_full_after is not None:
        cut_reply = "%d Insufficient storage space; transfer aborted." % args.stor_full_code
    else:
        cut_reply = "226 Transfer complete."

    class Channel(DTPHandler):
        def handle_read(self):
            if limit is None or not self.receive:
                return super().handle_read()
            try:
                chunk = self.recv(self.ac_in_buffer_size)
            except Exception:
                return
            if not chunk:
                self.transfer_finished = True
                return
            room = limit - self.tot_bytes_received
            self.tot_bytes_received += len(chunk)
            if room > 0:
                self.file_obj.write(chunk[:room])
            if self.tot_bytes_received >= limit:
                self._resp = (cut_reply, lambda *a: None)
                self.close()

        handle_read_event = handle_read

        def close(self):
            if args.delay_226 and self.receive and not self._closed and self._resp \
                    and self._resp[0].startswith("226"):
                reply, self._resp = self._resp[0], None
                channel = self.cmd_channel

                def late():
                    try:
                        channel.respond(reply)
                    except Exception:
                        pass
                channel.ioloop.call_later(args.delay_226, late, _errback=lambda: None)
            return super().close()

    return Channel


def serve_ftp(args):
    from pyftpdlib.authorizers import DummyAuthorizer
    from pyftpdlib.handlers import DTPHandler, FTPHandler
    from pyftpdlib.servers import FTPServer

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")

    class Handler(FTPHandler):
        def handle(self):
            if args.stall_banner:
                return
            return super().handle()

        def pre_process_command(self, line, cmd, arg):
            log_line(args, line if cmd != "PASS" else "PASS ***")
            if args.stall_command and cmd == args.stall_command.upper():
                return
            if args.refuse_command and cmd == args.refuse_command.upper():
                self.respond("502 Command not implemented.")
                return
            return super().pre_process_command(line, cmd, arg)

        def ftp_SIZE(self, path):
            if args.refuse_size:
                self.respond("%d SIZE not understood." % args.refuse_size)
                return
            if not args.size_delta:
                return super().ftp_SIZE(path)
            if not self.fs.isfile(self.fs.realpath(path)):
                self.respond("550 not retrievable.")
                return
            self.respond("213 %d" % (self.fs.getsize(path) + args.size_delta))

        def ftp_REST(self, line):
            if args.no_resume:
                self.respond("502 REST not implemented.")
                return
            if args.rest_ignored:
                self.respond("350 Restarting at position %s." % line)
                return
            return super().ftp_REST(line)

        def ftp_RETR(self, file):
            if args.cut_after is None and args.stall_after is None and not args.extra_bytes:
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
    Handler.dtp_handler = faulty_upload_channel(args, DTPHandler)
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

        def plain(self, status, body, headers=()):
            self.send_response(status)
            for name, value in headers:
                self.send_header(name, value)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            if self.command != "HEAD":
                self.wfile.write(body)

        def answer(self, with_body):
            log_line(args, "%s %s Range=%s" % (self.command, self.path, self.headers.get("Range", "")))
            if args.stall_headers:
                time.sleep(3600)
            if args.redirect_to:
                self.plain(302, b"<html><body>Moved <a href=\"%s\">here</a></body></html>" % args.redirect_to.encode(),
                           [("Location", args.redirect_to), ("Content-Type", "text/html")])
                return
            path = self.path_of()
            if path is None:
                self.plain(404, b"not found")
                return
            info = os.stat(path)
            size = info.st_size
            etag = '"%x-%x"' % (size, info.st_mtime_ns)
            modified = email.utils.formatdate(info.st_mtime, usegmt=True)
            start = 0
            match = re.match(r"bytes=(\d+)-$", self.headers.get("Range", ""))
            if_range = self.headers.get("If-Range")
            if match and if_range and if_range not in (etag, modified) and not args.ignore_if_range:
                match = None
            ranged = bool(match) and not args.no_resume
            if ranged:
                start = int(match.group(1))
                if start >= size:
                    self.plain(416, b"", [("Content-Range", "bytes */%d" % size)])
                    return
            if ranged and not args.range_on_200:
                self.send_response(206)
                if args.range_star:
                    self.send_header("Content-Range", "bytes */%d" % size)
                else:
                    self.send_header("Content-Range", "bytes %d-%d/%d" % (start + args.range_start_delta, size - 1,
                                                                          size + args.range_total_delta))
            else:
                self.send_response(200)
                if ranged:
                    self.send_header("Content-Range", "bytes %d-%d/%d" % (start, size - 1, size))
                else:
                    start = 0
            length = size - start
            if self.command == "GET":
                length += args.get_length_delta
            if not (args.no_length and self.command == "GET"):
                self.send_header("Content-Length", str(length))
            else:
                self.close_connection = True
            self.send_header("Accept-Ranges", "bytes")
            self.send_header("ETag", etag)
            self.send_header("Last-Modified", modified)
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
            if data._sent != length:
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
    parser.add_argument("--size-delta", type=int, default=0)
    parser.add_argument("--extra-bytes", type=int, default=0)
    parser.add_argument("--rest-ignored", action="store_true")
    parser.add_argument("--stall-command")
    parser.add_argument("--refuse-command")
    parser.add_argument("--stall-banner", action="store_true")
    parser.add_argument("--stor-drop-after", type=int)
    parser.add_argument("--stor-full-after", type=int)
    parser.add_argument("--stor-full-code", type=int, default=552, choices=[452, 552])
    parser.add_argument("--delay-226", type=float, default=0)
    parser.add_argument("--refuse-size", type=int, choices=[500, 502])
    parser.add_argument("--redirect-to")
    parser.add_argument("--get-length-delta", type=int, default=0)
    parser.add_argument("--no-length", action="store_true")
    parser.add_argument("--range-start-delta", type=int, default=0)
    parser.add_argument("--range-total-delta", type=int, default=0)
    parser.add_argument("--range-star", action="store_true")
    parser.add_argument("--range-on-200", action="store_true")
    parser.add_argument("--ignore-if-range", action="store_true")
    parser.add_argument("--stall-headers", action="store_true")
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
