"""A loopback web server for the update tests: python3 test_server.py ROOT PORT_FILE LOG_FILE.

Serves the files under ROOT like the game's website, on 127.0.0.1 and a free port, which it
writes to PORT_FILE once it listens. Besides plain files:
  .../download.php?f=NAME&from=update  serves ROOT/<folder>/php/NAME (404 when it is not there);
  .../endless                          answers 1.5 MB without saying how long the answer is;
  .../trickle-N.zip (also through download.php)  announces 1000 bytes, sends N of them at once
                                       and then one a second; .../stall-N.zip sends N and no more.
Every request's path and status go to LOG_FILE, one a line.
"""
import http.server
import os
import re
import sys
import time
import urllib.parse

root, port_file, log_file = sys.argv[1:4]


class Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=root, **kwargs)

    def log_request(self, code="-", size="-"):
        with open(log_file, "a", encoding="utf-8") as log:
            log.write(f"{self.path} {code}\n")

    def log_message(self, format, *args):
        pass

    def trickle(self, at_once, more):
        self.send_response(200)
        self.send_header("Content-Length", "1000")
        self.end_headers()
        try:
            self.wfile.write(b"t" * at_once)
            self.wfile.flush()
            for _ in range(1000 - at_once):
                time.sleep(1)
                self.wfile.write(more)
                self.wfile.flush()
        except OSError:
            pass

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        name = url.path.rsplit("/", 1)[-1]
        if url.path.endswith("/download.php"):
            name = urllib.parse.parse_qs(url.query).get("f", [""])[0]
        trickle = re.fullmatch(r"(trickle|stall)-([0-9]+)\.zip", name)
        if trickle:
            self.trickle(int(trickle.group(2)), b"t" if trickle.group(1) == "trickle" else b"")
            return
        if url.path.endswith("/download.php"):
            query = urllib.parse.parse_qs(url.query)
            name = query.get("f", [""])[0]
            folder = os.path.join(root, url.path.strip("/").rsplit("/", 1)[0], "php")
            package = os.path.join(folder, name)
            if query.get("from") != ["update"] or "/" in name or not os.path.isfile(package):
                self.send_error(404)
                return
            with open(package, "rb") as f:
                body = f.read()
            self.send_response(200)
            self.send_header("Content-Type", "application/zip")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        if url.path.endswith("/endless"):
            self.send_response(200)
            self.end_headers()
            try:
                for _ in range(24):
                    self.wfile.write(b"x" * 65536)
            except OSError:
                pass
            return
        super().do_GET()


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
with open(port_file + ".new", "w", encoding="utf-8") as f:
    f.write(str(server.server_address[1]))
os.rename(port_file + ".new", port_file)
server.serve_forever()
