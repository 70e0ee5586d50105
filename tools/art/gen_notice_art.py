#!/usr/bin/env python3
"""Writes the art of the game's notices: the shade laid over the screen and
the card that tells the player why their progress was not loaded.

Plain SVG as the other generators write it (see gen_ui_art.py): no text; the
game draws the words over the card in Roboto.

Usage: python3 tools/art/gen_notice_art.py [OUTPUT_DIR]   (default content/art)
"""

import os
import sys

from gen_ui_art import circle, op, path, rect, soft_shadow, stroke, svg, vgrad
from svg_common import GOLD, INK, LIGHT_BLUE, LIGHT_GREEN, PALE_BLUE, WHITE

DEEP_GOLD = "#D99A00"

# The card's size in design units; the game places its words by these.
CARD_W, CARD_H = 600, 560


def notice_shade():
    """The whole design space, dimmed: it also takes every touch meant for the
    screen under the notice."""
    return svg(768, 1280, [rect(0, 0, 768, 1280, 0, INK, op(0.55))])


def notice_card():
    w, h = CARD_W, CARD_H
    defs = [vgrad("ng", "#FFCF3A", "#F0A800")]
    body = soft_shadow(8, 6, w - 16, h - 16, 30, dy=4, spread=6, strength=0.05)
    body.append(rect(8, 4, w - 16, h - 16, 30, WHITE))
    # The pale header of the game's cards, with the sign in a white disc
    # straddling its edge.
    body.append(rect(8, 4, w - 16, 106, 30, PALE_BLUE))
    body.append(rect(8, 80, w - 16, 30, 0, PALE_BLUE))
    body.append(circle(300, 96, 64, INK, op(0.06)))
    body.append(circle(300, 92, 62, WHITE))
    body.append(circle(300, 92, 50, "url(#ng)"))
    body.append(path("M 300 66 L 300 100", "none", stroke(WHITE, 13)))
    body.append(circle(300, 120, 7.5, WHITE))
    body.append(path("M 264 76 A 38 38 0 0 1 290 50", "none", stroke(WHITE, 5, opacity=0.35)))
    # A few quiet dots in the header, as on the game's other cards.
    for x, y, r, c in ((86, 44, 5, GOLD), (150, 78, 3.5, LIGHT_BLUE), (470, 40, 4, LIGHT_GREEN),
                       (524, 74, 5, LIGHT_BLUE), (206, 34, 3, LIGHT_GREEN), (418, 86, 3, GOLD)):
        body.append(circle(x, y, r, c))
    # A hairline under the words, above the button.
    body.append(rect(60, h - 150, w - 120, 2, 1, "#E3EEF2"))
    return svg(w, h, body, defs)


def all_files():
    return {"notice_shade.svg": notice_shade(), "notice_card.svg": notice_card()}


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
