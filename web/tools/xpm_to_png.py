# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The poisson maintainers
"""The window's XPM pictures as PNG files for the page.

The XPM reader is the one that checks the pictures (app/resources/make_images.py)
and the PNG writer the one that makes the desktop's icons (scale_icon.py beside
it), so the page shows exactly the pixels the window shows. Scaling repeats
pixels: the pictures are pixel art and must stay sharp.
"""

import os
import sys

RESOURCES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "app", "resources")
sys.path.insert(0, RESOURCES)

from make_images import read_xpm  # noqa: E402
from scale_icon import png_bytes  # noqa: E402


def _rgba(colour, transparent):
    if colour == "None" or colour == transparent:
        return (0, 0, 0, 0)
    return (int(colour[1:3], 16), int(colour[3:5], 16), int(colour[5:7], 16), 255)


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
