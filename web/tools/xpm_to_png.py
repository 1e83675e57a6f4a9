"""The window's XPM pictures as PNG files for the page.

The XPM reader is the one that checks the pictures (app/resources/make_images.py),
so the page shows exactly the pixels the window shows. Scaling repeats pixels:
the pictures are pixel art and must stay sharp.
"""

import importlib.util
import os
import struct
import zlib

RESOURCES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "app", "resources")


def _load_make_images():
    spec = importlib.util.spec_from_file_location("make_images", os.path.join(RESOURCES, "make_images.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


read_xpm = _load_make_images().read_xpm


def _rgba(colour, transparent):
    if colour == "None" or colour == transparent:
        return (0, 0, 0, 0)
    return (int(colour[1:3], 16), int(colour[3:5], 16), int(colour[5:7], 16), 255)


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png_bytes(pixels):
    """pixels: rows of (r, g, b, a). An 8-bit RGBA PNG with no metadata, so the
    same picture always gives the same bytes."""
    height, width = len(pixels), len(pixels[0])
    raw = b"".join(b"\0" + bytes(v for pixel in row for v in pixel) for row in pixels)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", header) +
            _chunk(b"IDAT", zlib.compress(raw, 9)) + _chunk(b"IEND", b""))


def picture(name, scale=1, glyph=False):
    """The XPM app/resources/<name>.xpm as RGBA rows, each pixel repeated
    `scale` times both ways. A glyph holds its normal and its greyed image side
    by side; only the square normal one is taken, and the colour of its
    bottom-left pixel is transparent, as a button draws it."""
    w, h, _, rows = read_xpm(os.path.join(RESOURCES, name + ".xpm"))
    width = h if glyph else w
    transparent = rows[-1][0] if glyph else None
    out = []
    for row in rows:
        scaled = [_rgba(c, transparent) for c in row[:width] for _ in range(scale)]
        out.extend([scaled] * scale)
    return out
