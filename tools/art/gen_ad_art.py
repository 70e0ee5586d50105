#!/usr/bin/env python3
"""Writes the art of the house-ad screen: the close button, and the game's
own card that stands where the studio's ad goes while that has not arrived.

Plain SVG as the other generators write it (see gen_ui_art.py): no text; the
game draws the card's words in Roboto.

Usage: python3 tools/art/gen_ad_art.py [OUTPUT_DIR]   (default content/art)
"""

import os
import sys

from gen_ui_art import circle, emblem, op, path, rect, ribbon, soft_shadow, star, stroke, svg, vgrad
from svg_common import BLUE, GOLD, GREY_BLUE, INK, LIGHT_BLUE, LIGHT_GREEN, PALE_BLUE, WHITE

# The ad's box in design units: the studio's house ads are drawn this size.
AD_W, AD_H = 768, 900


def ad_close():
    """A round close button of the top bar's icon size, for under the ad."""
    body = [circle(48, 51, 36, INK, op(0.10)), circle(48, 48, 34, WHITE),
            '<circle cx="48" cy="48" r="33" fill="none"%s/>' % stroke("#B9CDD5", 2)]
    body.append(path("M 36 36 L 60 60 M 60 36 L 36 60", "none", stroke(INK, 6)))
    return svg(96, 96, body)


def ad_waiting():
    """The game's own card in the ad's place: a panel in the game's colours
    with the emblem, and room below it for two lines of words."""
    defs = [vgrad("panel", "#E9F9FF", "#D2F0FB"), vgrad("bubble", LIGHT_BLUE, "#0088BB")]
    x, y, w, h = 44, 40, AD_W - 88, AD_H - 80
    body = soft_shadow(x, y, w, h, 36, dy=5, spread=6, strength=0.04)
    body.append(rect(x, y, w, h, 36, "url(#panel)"))
    body.append('<rect x="%d" y="%d" width="%d" height="%d" rx="36" fill="none"%s/>'
                % (x + 1, y + 1, w - 2, h - 2, stroke(WHITE, 2, opacity=0.9)))
    # A swoosh under the emblem, as under the big logo.
    body += ribbon((110, 540), (384, 600), (658, 500), 30)
    body += emblem(384 - 154, 150, 0.55)
    for cx, cy, r in ((170, 200, 16), (600, 170, 11), (640, 420, 8), (140, 470, 9)):
        body.append(star(cx, cy, r, GOLD))
    for cx, cy, r, c in ((230, 110, 6, LIGHT_GREEN), (520, 120, 5, LIGHT_BLUE), (660, 300, 6, LIGHT_GREEN),
                         (110, 330, 5, LIGHT_BLUE), (300, 520, 4, GOLD), (480, 560, 4, LIGHT_GREEN)):
        body.append(circle(cx, cy, r, c))
    # A white band for the words.
    body.append(rect(84, 640, AD_W - 168, 180, 28, WHITE, op(0.85)))
    body.append(rect(AD_W / 2 - 40, 740, 80, 4, 2, GREY_BLUE, op(0.5)))
    return svg(AD_W, AD_H, body, defs)


def all_files():
    return {"ad_close.svg": ad_close(), "ad_waiting.svg": ad_waiting()}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "content", "art")
    os.makedirs(out, exist_ok=True)
    files = all_files()
    for name, text in sorted(files.items()):
        with open(os.path.join(out, name), "w") as fh:
            fh.write(text)
    print("wrote %d files to %s" % (len(files), os.path.normpath(out)))


if __name__ == "__main__":
    main()
