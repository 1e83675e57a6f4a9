#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The poisson maintainers
"""Puts the browser edition's static site together.

    build_site.py --layout LAYOUT.json --wasm DIR --out SITE

LAYOUT.json is the desktop window's layout as export_layout writes it; DIR
holds table.js and table.wasm, the table library built with emscripten. SITE
is emptied and filled with everything a static host needs: the page, its
scripts, the layout, the pictures converted from the window's XPM files, a
Latin + Cyrillic subset of DejaVu Sans, the fonts' licence and the project's,
the web app manifest and the service worker with the list of every file. The
same inputs give the same bytes.

Runs under Debian's /usr/bin/python3, which has fontTools.
"""

import argparse
import colorsys
import hashlib
import html
import json
import logging
import os
import shutil
import sys

from fontTools import subset

import xpm_to_png

HERE = os.path.dirname(os.path.abspath(__file__))
PAGE = os.path.join(HERE, "..", "page")
DEJAVU = "/usr/share/fonts/truetype/dejavu"
DEJAVU_LICENSE = "/usr/share/doc/fonts-dejavu-core/copyright"
LICENSE = os.path.join(HERE, "..", "..", "LICENSE")
# Latin with its supplement, Cyrillic, dashes, quotes, the ellipsis and "№":
# every text of the window and the boxes, and what a user types there.
FONT_UNICODES = "U+0020-007E,U+00A0-00FF,U+0400-045F,U+2010-2027,U+2116,U+2212"
FONTS = {"dejavu-sans.woff2": "DejaVuSans.ttf", "dejavu-sans-bold.woff2": "DejaVuSans-Bold.ttf"}
# The application icon at the size the window shows it and at the sizes an
# installed web app wants, by repeating pixels.
ICON_SCALES = {"icon-32.png": 1, "icon-192.png": 6, "icon-512.png": 16}
# Files of the page that the build fills in rather than copies.
TEMPLATES = {"index.html", "service_worker.js"}
PALETTE_NAMES = {
    "face": "face", "light": "light", "midlight": "midlight", "dark": "dark", "shadow": "shadow",
    "base": "base", "text": "text", "buttonText": "button-text", "highlight": "highlight",
    "highlightedText": "highlighted-text",
}


def write(path, data):
    with open(path, "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode("utf-8"))


def write_pictures(layout, out):
    """One PNG per picture the controls name; a button's picture is a glyph."""
    pictures = {}
    for control in layout["controls"]:
        name = control.get("picture")
        if not name or name in pictures:
            continue
        pixels = xpm_to_png.picture(name, glyph=control["kind"] in ("button", "bitbtn"))
        file = name + ".png"
        write(os.path.join(out, file), xpm_to_png.png_bytes(pixels))
        pictures[name] = {"file": file, "width": len(pixels[0]), "height": len(pixels)}
    return pictures


def write_icons(out):
    for file, scale in ICON_SCALES.items():
        write(os.path.join(out, file), xpm_to_png.png_bytes(xpm_to_png.picture("poisson", scale=scale)))


def write_fonts(out):
    # fontTools names every table it drops, such as FontForge's timestamp.
    logging.getLogger("fontTools.subset").setLevel(logging.ERROR)
    options = subset.Options()
    options.flavor = "woff2"
    unicodes = subset.parse_unicodes(FONT_UNICODES)
    for file, source in FONTS.items():
        font = subset.load_font(os.path.join(DEJAVU, source), options)
        subsetter = subset.Subsetter(options)
        subsetter.populate(unicodes=unicodes)
        subsetter.subset(font)
        subset.save_font(font, os.path.join(out, file), options)
    # The fonts' licence asks for its notice in every copy.
    shutil.copyfile(DEJAVU_LICENSE, os.path.join(out, "dejavu-fonts-license.txt"))


# What text needs against its background to be read by people with low vision:
# the contrast of WCAG 2, for text below 18 pt (14 pt bold).
READABLE_CONTRAST = 4.5


def rgb(colour):
    return tuple(int(colour[i:i + 2], 16) for i in (1, 3, 5))


def relative_luminance(colour):
    def linear(channel):
        c = channel / 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(channel) for channel in rgb(colour))
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(first, second):
    lighter, darker = sorted((relative_luminance(first), relative_luminance(second)), reverse=True)
    return (lighter + 0.05) / (darker + 0.05)


def readable_background(background, text):
    """The shade of `background` nearest to it on which `text` reads: the same
    hue and saturation, the lightness moved away from the text's just far
    enough. A background that reads already is kept."""
    if contrast(background, text) >= READABLE_CONTRAST:
        return background
    hue, lightness, saturation = colorsys.rgb_to_hls(*(c / 255 for c in rgb(background)))
    # Steps far finer than one 8-bit level of any channel: the first shade
    # that reads is the nearest one.
    step = -1e-4 if relative_luminance(text) > relative_luminance(background) else 1e-4
    while 0 <= lightness <= 1:
        lightness += step
        channels = colorsys.hls_to_rgb(hue, min(max(lightness, 0), 1), saturation)
        shade = "#" + "".join("%02x" % round(c * 255) for c in channels)
        if contrast(shade, text) >= READABLE_CONTRAST:
            return shade
    sys.exit("build_site: no shade of %s reads under %s" % (background, text))


def palette_css(colours):
    lines = ["/* The desktop window's colours. Written by the build from its layout. */", ":root {"]
    lines += ["  --%s: %s;" % (PALETTE_NAMES[key], colours[key]) for key in sorted(colours)]
    # The desktop's highlight under highlighted text may be too light to read
    # (Fusion's blue under white): the page's boxes' captions and selections
    # take the nearest shade of it that reads.
    lines += ["  --readable-highlight: %s;" % readable_background(colours["highlight"], colours["highlightedText"])]
    return "\n".join(lines) + "\n}\n"


def manifest(layout):
    return json.dumps({
        "name": layout["caption"],
        "short_name": layout["caption"],
        "description": "P(X = k) = a^k e^-a / k!, k = 1 … m",
        "lang": "ru",
        "start_url": "./",
        "scope": "./",
        "display": "standalone",
        "background_color": layout["colours"]["face"],
        "theme_color": layout["colours"]["face"],
        "icons": [{"src": file, "sizes": "%dx%d" % (32 * scale, 32 * scale), "type": "image/png"}
                  for file, scale in ICON_SCALES.items()],
    }, ensure_ascii=False, indent=2) + "\n"


def site_files(out):
    return sorted(os.path.relpath(os.path.join(folder, name), out)
                  for folder, _, names in os.walk(out) for name in names)


def service_worker(out):
    """The service worker with every file of the site and a version made of
    their contents."""
    files = site_files(out)
    digest = hashlib.sha256()
    for file in files:
        digest.update(file.encode("utf-8") + b"\0")
        with open(os.path.join(out, file), "rb") as f:
            digest.update(f.read())
    site = {"version": digest.hexdigest()[:16], "files": ["./"] + files}
    with open(os.path.join(PAGE, "service_worker.js"), encoding="utf-8") as f:
        template = f.read()
    if "SITE_FILES" not in template:
        sys.exit("build_site: service_worker.js has no SITE_FILES to fill in")
    return template.replace("SITE_FILES", json.dumps(site, indent=2), 1)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--layout", required=True)
    parser.add_argument("--wasm", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()

    with open(args.layout, encoding="utf-8") as f:
        layout = json.load(f)
    out = args.out
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)

    for name in sorted(os.listdir(PAGE)):
        if name not in TEMPLATES:
            shutil.copyfile(os.path.join(PAGE, name), os.path.join(out, name))
    for name in ("table.js", "table.wasm"):
        shutil.copyfile(os.path.join(args.wasm, name), os.path.join(out, name))

    layout["pictures"] = write_pictures(layout, out)
    write(os.path.join(out, "layout.js"),
          "// The desktop window's layout. Written by the build.\nexport default " +
          json.dumps(layout, ensure_ascii=False, indent=2, sort_keys=True) + ";\n")
    write(os.path.join(out, "palette.css"), palette_css(layout["colours"]))
    write_icons(out)
    write_fonts(out)
    # The site's own licence, beside the fonts'.
    shutil.copyfile(LICENSE, os.path.join(out, "license.txt"))
    write(os.path.join(out, "manifest.webmanifest"), manifest(layout))
    with open(os.path.join(PAGE, "index.html"), encoding="utf-8") as f:
        write(os.path.join(out, "index.html"), f.read().replace("{{caption}}", html.escape(layout["caption"])))
    write(os.path.join(out, "service_worker.js"), service_worker(out))
    # Readable by any web server, whatever the builder's umask.
    os.chmod(out, 0o755)
    for file in site_files(out):
        os.chmod(os.path.join(out, file), 0o644)

    total = sum(os.path.getsize(os.path.join(out, file)) for file in site_files(out))
    print("build_site: %d files, %d bytes in %s" % (len(site_files(out)), total, out))


if __name__ == "__main__":
    main()
