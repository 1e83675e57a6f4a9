#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The poisson maintainers
"""Draws the program's three bitmaps and writes them as XPM text.

    python3 make_images.py          rewrite formula.xpm, retry.xpm, poisson.xpm
    python3 make_images.py --check  verify the files on disk, change nothing

The pictures are kept as text so that a change to a single pixel shows up in a
review diff.  Output is deterministic: re-running the script must leave the
files byte-identical, and --check fails if it would not.

Standard library only, so it runs on any build machine without a venv.
"""

from fractions import Fraction
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

BLACK = "#000000"
BLUE_GREY = "#8098B0"
WHITE = "#FFFFFF"

# The sixteen colours every display of the era could show.  Keeping the icons
# inside this set means they look the same on a 4-bit screen.
VGA16 = {
    "black": "#000000", "maroon": "#800000", "green": "#008000",
    "olive": "#808000", "navy": "#000080", "purple": "#800080",
    "teal": "#008080", "grey": "#808080", "silver": "#C0C0C0",
    "red": "#FF0000", "lime": "#00FF00", "yellow": "#FFFF00",
    "blue": "#0000FF", "fuchsia": "#FF00FF", "aqua": "#00FFFF",
    "white": "#FFFFFF",
}


# ---------------------------------------------------------------------------
# XPM writing and reading
# ---------------------------------------------------------------------------

def xpm_text(name, pixels, palette):
    """pixels: list of strings of palette keys; palette: [(key, colour)].

    The palette order is kept as written: image readers that build an indexed
    image number the colours in declaration order, and the formula relies on
    black being index 0.
    """
    h, w = len(pixels), len(pixels[0])
    lines = ["/* XPM */", "static const char *const %s[] = {" % name,
             '"%d %d %d 1",' % (w, h, len(palette))]
    lines += ['"%s c %s",' % (key, colour) for key, colour in palette]
    lines += ['"%s",' % row for row in pixels[:-1]]
    lines += ['"%s"' % pixels[-1], "};"]
    return "\n".join(lines) + "\n"


def read_xpm(path):
    """Returns (width, height, [(key, colour)], rows of colour names)."""
    with open(path, encoding="ascii") as f:
        text = f.read()
    strings = []
    i = 0
    while True:
        i = text.find('"', i)
        if i < 0:
            break
        j = text.index('"', i + 1)
        strings.append(text[i + 1:j])
        i = j + 1
    w, h, ncolours, cpp = map(int, strings[0].split())
    if cpp != 1:
        raise ValueError("%s: expected one character per pixel" % path)
    palette = []
    for s in strings[1:1 + ncolours]:
        key, tag, colour = s[0], s[1:].split()[0], s[1:].split()[1]
        if tag != "c":
            raise ValueError("%s: bad colour line %r" % (path, s))
        palette.append((key, colour.upper() if colour != "None" else colour))
    lookup = dict(palette)
    rows = strings[1 + ncolours:]
    if len(rows) != h or any(len(r) != w for r in rows):
        raise ValueError("%s: pixel rows do not match %dx%d" % (path, w, h))
    unknown = set("".join(rows)) - set(lookup)
    if unknown:
        raise ValueError("%s: undeclared colour keys %s" % (path, sorted(unknown)))
    return w, h, palette, [[lookup[c] for c in r] for r in rows]


# ---------------------------------------------------------------------------
# The formula: P(X=m) = a^m / m! exp(-a)
# ---------------------------------------------------------------------------

# Hand-drawn glyphs.  Stems are two pixels wide and bars one pixel high, which
# is what keeps the picture readable on a blue-grey ground at this size; the
# exponent is the one exception, it is too small for double stems.
CAP_P = """
########.
##.....##
##.....##
##.....##
##.....##
########.
##.......
##.......
##.......
##.......
##.......
##.......
"""

CAP_X = """
##........##
.##......##.
..##....##..
...##..##...
....####....
.....##.....
.....##.....
....####....
...##..##...
..##....##..
.##......##.
##........##
"""

OPEN_PAREN = """
..##
..##
.##.
.##.
##..
##..
##..
##..
##..
##..
##..
##..
.##.
.##.
..##
..##
"""

CLOSE_PAREN = "\n".join(r[::-1] for r in OPEN_PAREN.strip().split("\n"))

SMALL_M = """
##.###..###.
###..###..##
##...##...##
##...##...##
##...##...##
##...##...##
##...##...##
##...##...##
##...##...##
"""

SMALL_M_THIN = """
#.##..##.
##..##..#
#...#...#
#...#...#
#...#...#
#...#...#
#...#...#
"""

SMALL_A = """
.######..
##....##.
......##.
.#######.
##....##.
##....##.
##....##.
##...###.
.####.###
"""

SMALL_E = """
.######.
##....##
##....##
########
##......
##......
##......
##....##
.######.
"""

SMALL_X = """
##....##
##....##
.##..##.
..####..
...##...
..####..
.##..##.
##....##
##....##
"""

SMALL_P = """
##.####.
###...##
##....##
##....##
##....##
##....##
##....##
###...##
##.####.
##......
##......
##......
##......
"""

BANG = """
##
##
##
##
##
##
##
##
##
..
##
##
"""


def bar(width):
    return "#" * width


def equals(width):
    return "\n".join(["#" * width, "." * width, "." * width, "#" * width])


# Each element of the formula with the box it owns: (name, x0, x1, y0, y1,
# glyph), bounds inclusive.  The text line stands on row 35; the fraction bar
# and the minus sign sit on row 30, midway between the bars of the equals
# signs, so the eye reads them as one axis.
FORMULA_W, FORMULA_H = 186, 60
BASELINE, AXIS = 35, 30
FORMULA = [
    ("P",            11,  19, 24, 35, CAP_P),
    ("(",            21,  24, 23, 38, OPEN_PAREN),
    ("X",            26,  37, 24, 35, CAP_X),
    ("= inner",      39,  46, 28, 31, equals(8)),
    ("m",            49,  60, 27, 35, SMALL_M),
    (")",            63,  66, 23, 38, CLOSE_PAREN),
    ("= outer",      74,  81, 28, 31, equals(8)),
    ("numerator a",  95, 103, 16, 24, SMALL_A),
    ("exponent m",  106, 114,  7, 13, SMALL_M_THIN),
    ("fraction bar", 89, 114, 30, 30, bar(26)),
    ("denominator m", 94, 105, 38, 46, SMALL_M),
    ("!",           109, 110, 35, 46, BANG),
    ("e",           121, 128, 27, 35, SMALL_E),
    ("x",           130, 137, 27, 35, SMALL_X),
    ("p",           139, 146, 27, 39, SMALL_P),
    ("exp (",       149, 152, 23, 38, OPEN_PAREN),
    ("minus",       154, 159, 30, 30, bar(6)),
    ("exp a",       161, 169, 27, 35, SMALL_A),
    ("exp )",       171, 174, 23, 38, CLOSE_PAREN),
]


def glyph_rows(glyph):
    return glyph.strip().split("\n")


def draw_formula():
    img = [["."] * FORMULA_W for _ in range(FORMULA_H)]
    for name, x0, x1, y0, y1, glyph in FORMULA:
        rows = glyph_rows(glyph)
        if len(rows) != y1 - y0 + 1 or any(len(r) != x1 - x0 + 1 for r in rows):
            raise AssertionError("glyph %r does not fill its box" % name)
        for dy, row in enumerate(rows):
            for dx, c in enumerate(row):
                if c == "#":
                    img[y0 + dy][x0 + dx] = "#"
    # White is declared but never drawn: the colour table stays black,
    # background, white, so code that recolours the indexed image can rely on
    # those three indices.
    palette = [("#", BLACK), (".", BLUE_GREY), ("w", WHITE)]
    return xpm_text("formula_xpm", ["".join(r) for r in img], palette)


# ---------------------------------------------------------------------------
# The retry button: two arrows chasing each other around a circle
# ---------------------------------------------------------------------------

RETRY_CELL = 18
RETRY_W, RETRY_H = 2 * RETRY_CELL, RETRY_CELL

# Two arrows, each half a ring, chasing each other clockwise: one runs over
# the top and points down at three o'clock, the other is the same arrow turned
# half a turn.  Drawn by hand because at this size sampled curves lose the
# arrowheads.  Column 17 and row 15 stay free for the one-pixel shadow.
RETRY_ARROWS = """
..................
..................
......#####.......
.....########.....
.....#########....
...#.......###....
..###.......###...
.#####......###...
#######...#######.
..###......#####..
..###.......###...
...###.......#....
...#########......
....########......
......#####.......
..................
..................
..................
"""


def arrow_shape():
    rows = glyph_rows(RETRY_ARROWS)
    if len(rows) != RETRY_CELL or any(len(r) != RETRY_CELL for r in rows):
        raise AssertionError("retry arrows must be %d px square" % RETRY_CELL)
    shape = {(x, y) for y, r in enumerate(rows) for x, c in enumerate(r)
             if c == "#"}
    if shape != {(16 - x, 16 - y) for x, y in shape}:
        raise AssertionError("the two retry arrows must be the same shape")
    return shape


def draw_retry():
    shape = arrow_shape()
    shadow = {(x + 1, y + 1) for x, y in shape} - shape
    img = [["o"] * RETRY_W for _ in range(RETRY_H)]
    # Enabled: lit from the top left, so edges facing that way catch the
    # light and the arrows cast a navy shadow down-right.  An edge is lit only
    # where there is body behind it; lighting every edge turns the thin parts
    # of the ring all bright green.
    for x, y in shadow:
        img[y][x] = "n"
    for x, y in shape:
        lit = (x - 1, y - 1) not in shape and (x + 1, y + 1) in shape
        img[y][x] = "l" if lit else "g"
    # Disabled: the usual etched look, the same silhouette in grey with a
    # white highlight where the enabled picture has its shadow.
    for x, y in shadow:
        img[y][RETRY_CELL + x] = "w"
    for x, y in shape:
        img[y][RETRY_CELL + x] = "d"
    # Olive is the mask colour; the button code keys on it, so it is written
    # as an ordinary colour and not as None.
    palette = [("o", VGA16["olive"]), ("k", VGA16["black"]),
               ("m", VGA16["maroon"]), ("g", VGA16["green"]),
               ("n", VGA16["navy"]), ("p", VGA16["purple"]),
               ("t", VGA16["teal"]), ("d", VGA16["grey"]),
               ("s", VGA16["silver"]), ("r", VGA16["red"]),
               ("l", VGA16["lime"]), ("y", VGA16["yellow"]),
               ("b", VGA16["blue"]), ("f", VGA16["fuchsia"]),
               ("a", VGA16["aqua"]), ("w", VGA16["white"])]
    return xpm_text("retry_xpm", ["".join(r) for r in img], palette)


# ---------------------------------------------------------------------------
# The application icon: a Poisson histogram on a card
# ---------------------------------------------------------------------------

ICON = 32
ICON_LAMBDA = 3
ICON_BARS = 8


def draw_icon():
    img = [[" "] * ICON for _ in range(ICON)]

    def rect(x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                img[y][x] = c

    # Card with a one-pixel grey drop shadow.
    rect(1, 1, 31, 31, "d")
    rect(0, 0, 30, 30, "k")
    rect(1, 1, 29, 29, "w")
    # Axes.
    rect(3, 3, 3, 27, "k")
    rect(3, 27, 28, 27, "k")
    # P(k) for k = 0..7, tallest bar 20 px; each bar is blue with a navy
    # right edge so that neighbouring bars stay apart when the icon is shrunk.
    # Exact rationals, rounded half up: a libm that differs in the last bit
    # must not move a bar by a pixel (P(6)/P(2) scales to exactly 4.5).
    pmf = [Fraction(ICON_LAMBDA ** k, math.factorial(k))
           for k in range(ICON_BARS)]
    top = max(pmf)
    for k, p in enumerate(pmf):
        height = max(1, math.floor(20 * p / top + Fraction(1, 2)))
        x = 5 + 3 * k
        rect(x, 27 - height, x, 26, "b")
        rect(x + 1, 27 - height, x + 1, 26, "n")
    palette = [(" ", "None"), ("k", VGA16["black"]), ("d", VGA16["grey"]),
               ("w", VGA16["white"]), ("b", VGA16["blue"]),
               ("n", VGA16["navy"])]
    return xpm_text("poisson_xpm", ["".join(r) for r in img], palette)


IMAGES = [("formula.xpm", draw_formula), ("retry.xpm", draw_retry),
          ("poisson.xpm", draw_icon)]


# ---------------------------------------------------------------------------
# --check: every property the window code relies on, read back from disk
# ---------------------------------------------------------------------------

class Checker:
    def __init__(self):
        self.failures = []

    def expect(self, ok, what):
        if not ok:
            self.failures.append(what)
        return ok


def runs(cells):
    """Lengths of the runs of True in a sequence."""
    out, n = [], 0
    for c in list(cells) + [False]:
        if c:
            n += 1
        elif n:
            out.append(n)
            n = 0
    return out


def check_formula(ck, path):
    w, h, palette, px = read_xpm(path)
    ck.expect((w, h) == (FORMULA_W, FORMULA_H), "formula: size %dx%d" % (w, h))
    ck.expect([c for _, c in palette] == [BLACK, BLUE_GREY, WHITE],
              "formula: palette must be black, blue-grey, white in that order")
    if (w, h) != (FORMULA_W, FORMULA_H):
        return
    ck.expect(all(c != WHITE for row in px for c in row),
              "formula: white pixels present")
    black = {(x, y) for y in range(h) for x in range(w) if px[y][x] == BLACK}
    boxes = [(n, x0, x1, y0, y1) for n, x0, x1, y0, y1, _ in FORMULA]
    for i, (n, x0, x1, y0, y1) in enumerate(boxes):
        for m, a0, a1, b0, b1 in boxes[i + 1:]:
            ck.expect(x1 < a0 or a1 < x0 or y1 < b0 or b1 < y0,
                      "formula: boxes %r and %r overlap" % (n, m))
    owned = set()
    for name, x0, x1, y0, y1 in boxes:
        mine = {(x, y) for x, y in black if x0 <= x <= x1 and y0 <= y <= y1}
        owned |= mine
        if not ck.expect(mine, "formula: %r is empty" % name):
            continue
        xs, ys = [x for x, _ in mine], [y for _, y in mine]
        ck.expect((min(xs), max(xs), min(ys), max(ys)) == (x0, x1, y0, y1),
                  "formula: %r spans x %d-%d y %d-%d, box is x %d-%d y %d-%d"
                  % (name, min(xs), max(xs), min(ys), max(ys), x0, x1, y0, y1))
        rows = [[(x, y) in mine for x in range(x0, x1 + 1)]
                for y in range(y0, y1 + 1)]
        if name == "exponent m":
            ck.expect(not any(rows[j][i] and rows[j][i + 1] and
                              rows[j + 1][i] and rows[j + 1][i + 1]
                              for j in range(len(rows) - 1)
                              for i in range(len(rows[0]) - 1)),
                      "formula: exponent m has a stroke thicker than 1 px")
        else:
            ck.expect(all(n >= 2 for r in rows for n in runs(r)),
                      "formula: %r has a stem thinner than 2 px" % name)
    ck.expect(not (black - owned),
              "formula: %d black pixels outside every box" % len(black - owned))
    # Rows that must line up across elements.
    on_row = lambda y, x0, x1: all((x, y) in black for x in range(x0, x1 + 1))
    for name, x0, x1, y0, y1, _ in FORMULA:
        if name.startswith("="):
            ck.expect(on_row(28, x0, x1) and on_row(31, x0, x1)
                      and not any((x, y) in black for x in range(x0, x1 + 1)
                                  for y in (29, 30)),
                      "formula: %r must be bars on rows 28 and 31" % name)
        if name in ("fraction bar", "minus"):
            ck.expect(on_row(AXIS, x0, x1), "formula: %r not on row 30" % name)
    # The box bottoms already pin the letters to row 35; p is the one letter
    # allowed below it, and only with its stem.
    below = {(x, y) for x, y in black if 139 <= x <= 146 and y > BASELINE}
    ck.expect(below and {x for x, _ in below} == {139, 140}
              and any((x, BASELINE) in black for x in range(141, 147)),
              "formula: p must close its bowl on row 35 and descend by its stem")


def check_retry(ck, path):
    w, h, palette, px = read_xpm(path)
    ck.expect((w, h) == (RETRY_W, RETRY_H), "retry: size %dx%d" % (w, h))
    colours = [c for _, c in palette]
    ck.expect(len(colours) == 16 and set(colours) == set(VGA16.values()),
              "retry: palette must be the sixteen VGA colours")
    if (w, h) != (RETRY_W, RETRY_H):
        return
    olive = VGA16["olive"]
    ck.expect(px[h - 1][0] == olive, "retry: bottom-left pixel is not olive")
    halves = [{(x, y): px[y][x + off] for y in range(h) for x in range(RETRY_CELL)}
              for off in (0, RETRY_CELL)]
    used = [set(half.values()) for half in halves]
    ck.expect(used[0] == {olive, VGA16["green"], VGA16["lime"], VGA16["navy"]},
              "retry: enabled half uses %s" % sorted(used[0]))
    ck.expect(used[1] == {olive, VGA16["grey"], VGA16["white"]},
              "retry: disabled half uses %s" % sorted(used[1]))
    ck.expect({p for p, c in halves[0].items() if c != olive} ==
              {p for p, c in halves[1].items() if c != olive},
              "retry: the two states have different silhouettes")
    ck.expect(all(c == olive for half in halves for (x, y), c in half.items()
                  if x in (0, RETRY_CELL - 1) and y in (0, RETRY_CELL - 1)),
              "retry: corners must be transparent")


def check_icon(ck, path):
    w, h, palette, px = read_xpm(path)
    ck.expect((w, h) == (ICON, ICON), "icon: size %dx%d" % (w, h))
    colours = [c for _, c in palette]
    ck.expect(len(colours) <= 16 and
              set(colours) <= set(VGA16.values()) | {"None"},
              "icon: palette outside the sixteen VGA colours")


def check(ck):
    for name, draw in IMAGES:
        path = os.path.join(HERE, name)
        try:
            with open(path, encoding="ascii") as f:
                ck.expect(f.read() == draw(), "%s is stale: re-run %s"
                          % (name, os.path.basename(__file__)))
        except OSError as e:
            ck.expect(False, "%s: %s" % (name, e))
    for name, fn in (("formula.xpm", check_formula), ("retry.xpm", check_retry),
                     ("poisson.xpm", check_icon)):
        path = os.path.join(HERE, name)
        try:
            fn(ck, path)
        except (OSError, ValueError) as e:
            ck.expect(False, str(e))


def main(argv):
    if argv[1:] == ["--check"]:
        ck = Checker()
        check(ck)
        for f in ck.failures:
            print("FAIL:", f, file=sys.stderr)
        print("ok" if not ck.failures else "%d problem(s)" % len(ck.failures))
        return 1 if ck.failures else 0
    if argv[1:]:
        print(__doc__, file=sys.stderr)
        return 2
    for name, draw in IMAGES:
        with open(os.path.join(HERE, name), "w", encoding="ascii",
                  newline="\n") as f:
            f.write(draw())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
