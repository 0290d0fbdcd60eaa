#!/usr/bin/python3
"""A loopback almanac server for the prediction tool's tests.

usage: sp_http_server.py ROOT USER PASSWORD
Serves the files of ROOT; paths under /almanacdata/ need Basic credentials USER:PASSWORD (401
otherwise); /redir/yuma.txt redirects to /yuma.txt; a missing file is a 404 with an error page.
Prints the port it listens on, then serves until it is ended."""
import base64
import http.server
import os
import sys

ROOT, USER, PASSWORD = sys.argv[1:4]
EXPECTED = "Basic " + base64.b64encode(("%s:%s" % (USER, PASSWORD)).encode()).decode()


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def send_body(self, status, body, extra=None):
        self.send_response(status)
        self.send_header("Content-Length", str(len(body)))
        for k, v in (extra or {}).items():
            self.send_header(k, v)
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        if self.path == "/redir/yuma.txt":
            self.send_body(302, b"", {"Location": "/yuma.txt"})
            return
        if self.path.startswith("/almanacdata/") and self.headers.get("Authorization") != EXPECTED:
            self.send_body(401, b"<html>401 Unauthorized</html>\n", {"WWW-Authenticate": 'Basic realm="almanac"'})
            return
        local = os.path.join(ROOT, os.path.basename(self.path))
        if not os.path.isfile(local):
            self.send_body(404, b"<html><body>404 Not Found</body></html>\n")
            return
        with open(local, "rb") as f:
            self.send_body(200, f.read())


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
