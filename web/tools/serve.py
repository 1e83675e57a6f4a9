#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The poisson maintainers
"""Serves a built site folder on the loopback interface until stopped.

    serve.py SITE [--port 8080] [--quiet]

Port 0 picks a free port. The first line on standard output names the
address; then one line per request on standard error unless --quiet. Text
and WebAssembly go out compressed (Brotli or gzip) to a browser that takes
it, as a static host sends them.

Runs under Debian's /usr/bin/python3, which has Brotli.
"""

import argparse
import functools
import gzip
import http.server
import io
import os
import sys
import urllib.parse

import brotli


# The first one the browser takes. Brotli at a level servers use on the fly:
# 5 packs the site's text into 38 KB where 11 takes 34 KB, in a 30th of the
# time.
ENCODINGS = {
    "br": lambda data: brotli.compress(data, quality=5),
    "gzip": lambda data: gzip.compress(data, mtime=0),
}


@functools.lru_cache(maxsize=256)
def compressed(path, modified, size, encoding):
    """A file's bytes in an encoding; the time and size of its last change
    make a rebuilt file a new entry."""
    with open(path, "rb") as f:
        return ENCODINGS[encoding](f.read())


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        ".html": "text/html; charset=utf-8",
        ".js": "text/javascript; charset=utf-8",
        ".css": "text/css; charset=utf-8",
        ".json": "application/json",
        ".webmanifest": "application/manifest+json",
        ".wasm": "application/wasm",
        ".woff2": "font/woff2",
        ".png": "image/png",
        ".svg": "image/svg+xml",
        ".txt": "text/plain; charset=utf-8",
        "": "application/octet-stream",
    }

    # The fonts and pictures are compressed already.
    compressed_types = ("text/", "application/json", "application/manifest+json", "application/wasm", "image/svg+xml")

    def end_headers(self):
        # Asked again every time, so a rebuilt site shows at the next load.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def accepted_encoding(self):
        accepted = {part.split(";")[0].strip() for part in self.headers.get("Accept-Encoding", "").split(",")}
        return next((encoding for encoding in ENCODINGS if encoding in accepted), None)

    def send_head(self):
        """A file of a compressible type, compressed as the browser accepts;
        everything else (folders, redirects, missing files, a browser that
        takes no compression) as the plain server sends it."""
        path = self.translate_path(self.path)
        if os.path.isdir(path) and urllib.parse.urlsplit(self.path).path.endswith("/"):
            path = os.path.join(path, "index.html")
        content_type = self.guess_type(path)
        encoding = self.accepted_encoding()
        if not os.path.isfile(path) or encoding is None or not content_type.startswith(self.compressed_types):
            return super().send_head()
        status = os.stat(path)
        body = compressed(path, status.st_mtime_ns, status.st_size, encoding)
        self.send_response(200)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Encoding", encoding)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Vary", "Accept-Encoding")
        self.end_headers()
        return io.BytesIO(body)


class QuietSiteHandler(SiteHandler):
    def log_message(self, format, *args):
        pass


class SiteServer(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        # A browser that stops reading (a closed page, a cancelled load) is
        # no fault of the server's.
        if isinstance(sys.exc_info()[1], ConnectionError):
            return
        super().handle_error(request, client_address)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("site")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--quiet", action="store_true")
    args = parser.parse_args()
    handler = functools.partial(QuietSiteHandler if args.quiet else SiteHandler, directory=args.site)
    with SiteServer(("127.0.0.1", args.port), handler) as server:
        print("Serving %s on http://127.0.0.1:%d/ (Ctrl+C stops)" % (args.site, server.server_address[1]), flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
