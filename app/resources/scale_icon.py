#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The poisson maintainers
"""Writes the icon as PNG files for the desktop's icon theme.

    python3 scale_icon.py poisson.xpm OUTDIR SIZE...

writes OUTDIR/<SIZE>x<SIZE>/apps/poisson.png for each size.  The icon is
pixel art: each output pixel takes the colour of one source pixel (nearest
neighbour), so edges stay hard at every size and no new colour appears.  The
files are byte-identical from run to run.

Standard library only, like make_images.py.
"""

import os
import struct
import sys
import zlib

from make_images import read_xpm


def rgba(colour):
    if colour == "None":
        return (0, 0, 0, 0)
    return tuple(int(colour[i:i + 2], 16) for i in (1, 3, 5)) + (255,)


def source_index(i, size, n):
    """The source pixel, of n, that output pixel i of size copies."""
    if size < n:
        # Shrinking drops pixels; the first and last stay, so the frame does.
        return (2 * i * (n - 1) + size - 1) // (2 * (size - 1))
    # Growing: the pixel under the centre, whole copies at whole factors.
    return (2 * i + 1) * n // (2 * size)


def scaled(rows, size):
    """rows: lists of colours, n x n; returns size x size of them."""
    index = [source_index(i, size, len(rows)) for i in range(size)]
    return [[rows[y][x] for x in index] for y in index]


def png_bytes(pixels):
    """pixels: rows of (r, g, b, a). An 8-bit RGBA PNG with no time or text
    chunks, so the same picture always gives the same bytes."""
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data)))

    h, w = len(pixels), len(pixels[0])
    raw = b"".join(b"\0" + bytes(v for pixel in row for v in pixel)
                   for row in pixels)
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main(argv):
    if len(argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    source, outdir, sizes = argv[1], argv[2], [int(s) for s in argv[3:]]
    w, h, _, rows = read_xpm(source)
    if w != h:
        raise ValueError("%s: the icon is not square" % source)
    name = os.path.splitext(os.path.basename(source))[0]
    for size in sizes:
        folder = os.path.join(outdir, "%dx%d" % (size, size), "apps")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, name + ".png"), "wb") as f:
            f.write(png_bytes([[rgba(c) for c in row] for row in scaled(rows, size)]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
