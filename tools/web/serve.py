#!/usr/bin/env python3
"""Serves the web build of the game (build/web) over HTTP and prints its address.

  python3 tools/web/serve.py [--dir build/web] [--host 127.0.0.1] [--port 8080]

--port 0 picks a free port. Files go out gzip-compressed to browsers that
accept it (as a web host would), with the type browsers need for WebAssembly
(application/wasm, which lets them compile while downloading), and are never
cached, so a rebuilt page is what the next load gets.
"""
import argparse
import gzip
import http.server
import os
import socket
import sys

COMPRESSIBLE = (".html", ".js", ".wasm", ".data", ".json")


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
    }
    compressed = {}  # path -> (mtime, gzip bytes)

    def log_message(self, format, *args):
        if self.server.verbose:
            super().log_message(format, *args)

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def do_GET(self):
        path = self.translate_path(self.path)
        if (
            os.path.isfile(path)
            and path.endswith(COMPRESSIBLE)
            and "gzip" in self.headers.get("Accept-Encoding", "")
        ):
            mtime = os.path.getmtime(path)
            cached = self.compressed.get(path)
            if not cached or cached[0] != mtime:
                with open(path, "rb") as f:
                    cached = (mtime, gzip.compress(f.read(), 6))
                self.compressed[path] = cached
            body = cached[1]
            self.send_response(200)
            self.send_header("Content-Type", self.guess_type(path))
            self.send_header("Content-Encoding", "gzip")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        super().do_GET()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--dir", default=os.path.join(os.path.dirname(__file__), "..", "..", "build", "web"))
    parser.add_argument("--host", default="127.0.0.1",
                        help="address to listen on (0.0.0.0 or this machine's address for a phone on the same network)")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--verbose", action="store_true", help="log every request")
    args = parser.parse_args()
    page_dir = os.path.abspath(args.dir)
    if not os.path.isfile(os.path.join(page_dir, "index.html")):
        sys.exit(f"error: no index.html in {page_dir}: build the page first (bash tools/web.sh --build-only)")
    os.chdir(page_dir)
    server = http.server.ThreadingHTTPServer((args.host, args.port), Handler)
    server.verbose = args.verbose
    host, port = server.server_address[:2]
    shown = host
    if host in ("0.0.0.0", ""):
        try:
            with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
                s.connect(("192.0.2.1", 9))  # no packet is sent: this only picks the outgoing address
                shown = s.getsockname()[0]
        except OSError:
            shown = socket.gethostname()
    print(f"underfoot is served at http://{shown}:{port}/index.html (Ctrl-C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
