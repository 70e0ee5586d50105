#!/usr/bin/env python3
"""Writes the art of sharing: the social tab's share badge as a button, the
share overlay's card, its three network buttons and its close mark, and the
keyboard's ring round a network button.

Plain SVG as the other generators write it (see gen_ui_art.py): no text; the
game draws the card's words and the buttons' captions in Roboto. The network
marks are our own simple drawings, not the networks' logos.

Usage: python3 tools/art/gen_share_art.py [OUTPUT_DIR]   (default content/art)
"""

import os
import sys

from gen_ui_art import (circle, focus_ring, op, path, rect, round_badge, share_icon, soft_shadow,
                        stroke, svg, vgrad)
from svg_common import BLUE, GOLD, INK, LIGHT_BLUE, LIGHT_GREEN, PALE_BLUE, WHITE, f

# The card's size; the game writes its title and line into the pale header.
CARD_W, CARD_H = 460, 300
HEADER_H = 128

# Each network's badge colours: gradient top, bottom, and the lip under it.
NETWORKS = {
    "facebook": ("#5B7BC0", "#3B5998", "#2A4273"),
    "twitter": ("#4CC3F7", "#1DA1F2", "#0F7DBF"),
    "plus": ("#EE6A55", "#DD4B39", "#A8362A"),
}


def share_badge(pressed):
    """The tab's share badge (gen_ui_art.social_tab) as a button of its own,
    in the shape of the top bar's icons, so the same focus ring fits it."""
    cx, cy, r = 48, 48, 34
    top, bottom = ("#1E9AC8", "#007CA8") if pressed else ("#2BB0E0", BLUE)
    dy = 2 if pressed else 0
    defs = [vgrad("s0", top, bottom)]
    body = [circle(cx, cy + 4, r, "#007399"), circle(cx, cy + dy, r, "url(#s0)")]
    body.append(path("M %s %s A %s %s 0 0 1 %s %s Z" % (f(cx - r * 0.8), f(cy + dy - r * 0.2), f(r * 0.82),
                                                       f(r * 0.82), f(cx + r * 0.8), f(cy + dy - r * 0.2)),
                     WHITE, op(0.08 if pressed else 0.14)))
    body += share_icon(cx, cy + dy, 38)
    return svg(96, 96, body, defs)


def share_close():
    """A blue disc with a white cross and rim, over the card's top right corner."""
    cx, cy, r = 32, 32, 24
    defs = [vgrad("c", "#2BB0E0", BLUE)]
    body = [circle(cx, cy + 3, r + 3, INK, op(0.18)), circle(cx, cy, r + 3, WHITE),
            circle(cx, cy, r, "url(#c)")]
    d = 8
    body.append(path("M %s %s L %s %s M %s %s L %s %s" % (f(cx - d), f(cy - d), f(cx + d), f(cy + d),
                                                         f(cx + d), f(cy - d), f(cx - d), f(cy + d)),
                     "none", stroke(WHITE, 5)))
    return svg(64, 64, body, defs)


def share_card():
    w, h = CARD_W, CARD_H
    body = soft_shadow(8, 6, w - 16, h - 16, 30, dy=4, spread=6, strength=0.05)
    body.append(rect(8, 4, w - 16, h - 16, 30, WHITE))
    body.append(rect(8, 4, w - 16, HEADER_H, 30, PALE_BLUE))
    body.append(rect(8, HEADER_H - 26, w - 16, 30, 0, PALE_BLUE))
    # A few quiet dots in the header, as on the game's other cards.
    # A few quiet dots in the header's corners, clear of the words, as on the
    # game's other cards.
    for x, y, r, c in ((34, 30, 4, GOLD), (60, 60, 3, LIGHT_BLUE), (330, 20, 3.5, LIGHT_GREEN),
                       (400, 64, 3, GOLD), (96, 18, 2.5, LIGHT_GREEN)):
        body.append(circle(x, y, r, c))
    return svg(w, h, body)


def mark_facebook(cx, cy):
    # A round-ended lower-case f.
    return [path("M %s %s V %s A 9 9 0 0 1 %s %s H %s" % (f(cx + 1), f(cy + 19), f(cy - 8), f(cx + 10),
                                                        f(cy - 17), f(cx + 13)), "none", stroke(WHITE, 7)),
            path("M %s %s H %s" % (f(cx - 8), f(cy - 3), f(cx + 11)), "none", stroke(WHITE, 6))]


def mark_twitter(cx, cy):
    # A hash sign, leaning a little.
    s = 10
    return [path("M %s %s L %s %s M %s %s L %s %s M %s %s H %s M %s %s H %s" % (
        f(cx - 3), f(cy - 16), f(cx - 7), f(cy + 16), f(cx + 7), f(cy - 16), f(cx + 3), f(cy + 16),
        f(cx - 15), f(cy - s / 2 - 1), f(cx + 15), f(cx - 16), f(cy + s / 2 + 1), f(cx + 14)),
        "none", stroke(WHITE, 5))]


def mark_plus(cx, cy):
    return [path("M %s %s H %s M %s %s V %s" % (f(cx - 14), f(cy), f(cx + 14), f(cx), f(cy - 14), f(cy + 14)),
                 "none", stroke(WHITE, 8))]


MARKS = {"facebook": mark_facebook, "twitter": mark_twitter, "plus": mark_plus}


def network_button(name):
    top, bottom, lip = NETWORKS[name]
    cx, cy, r = 32, 31, 30
    defs = [vgrad("n", top, bottom)]
    body = round_badge(cx, cy, r, "n", lip)
    body += MARKS[name](cx, cy)
    return svg(64, 96, body, defs)


def all_files():
    files = {"share_badge_%d.svg" % p: share_badge(p) for p in (0, 1)}
    files["share_close.svg"] = share_close()
    files["share_card.svg"] = share_card()
    for name in NETWORKS:
        files["share_%s.svg" % name] = network_button(name)
    files["focus_badge.svg"] = focus_ring(64, 64, 32)
    return files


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
