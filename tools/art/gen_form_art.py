#!/usr/bin/env python3
"""Writes the art of the name form and of the desktop's sign-in and dialog
cards: the text field, the option selector with its two arrow zones, the
quiet second button, and the signs that stand in the cards' header discs.

Plain SVG as the other generators write it (see gen_ui_art.py): no text; the
game draws the words in Roboto.

Usage: python3 tools/art/gen_form_art.py [OUTPUT_DIR]   (default content/art)
"""

import os
import sys

from gen_ui_art import circle, op, path, pill_button, rect, soft_shadow, star, stroke, svg, vgrad
from svg_common import BLUE, DARK_BLUE, GOLD, INK, LIGHT_BLUE, PALE_BLUE, WHITE

# A field and a selector are as wide as the large buttons.
FIELD_W, FIELD_H = 560, 80
# Each end of a selector is an arrow zone this wide (the game steps there).
ZONE = 70
BORDER = "#BFE6F5"


def field_box(body):
    body += soft_shadow(2, 2, FIELD_W - 4, FIELD_H - 6, 24, dy=3, spread=3, strength=0.04)
    body.append(rect(2, 1, FIELD_W - 4, FIELD_H - 6, 24, WHITE))
    body.append(rect(3, 2, FIELD_W - 6, FIELD_H - 8, 23, "none", stroke(BORDER, 2)))


def form_field():
    """The name field: a white box with a pencil in a pale disc at its end."""
    body = []
    field_box(body)
    cx, cy = FIELD_W - 44, 37
    body.append(circle(cx, cy, 25, PALE_BLUE))
    # The pencil, point down to the left.
    body.append(path("M %d %d L %d %d" % (cx - 11, cy + 11, cx + 9, cy - 9), "none", stroke(BLUE, 9, cap="butt")))
    body.append(path("M %d %d L %d %d L %d %d Z" % (cx - 16, cy + 16, cx - 14, cy + 7, cx - 7, cy + 14),
                     DARK_BLUE))
    body.append(path("M %d %d L %d %d" % (cx + 8, cy - 8, cx + 12, cy - 12), "none", stroke(GOLD, 9, cap="butt")))
    return svg(FIELD_W, FIELD_H, body)


def chevron(cx, cy, left):
    d = -1 if left else 1
    return path("M %s %s L %s %s L %s %s" % (cx - 3 * d, cy - 7, cx + 4 * d, cy, cx - 3 * d, cy + 7),
                "none", stroke(WHITE, 4.5))


def form_selector():
    """An option selector: a white box with a small blue arrow disc at each
    end, inside the arrow zones and clear of the value, which starts 40 units
    in."""
    defs = [vgrad("arrow", "#1FAADC", "#0092C4")]
    body = []
    field_box(body)
    for cx, left in ((19, True), (FIELD_W - 19, False)):
        body.append(circle(cx, 39, 13, "#006E94"))
        body.append(circle(cx, 37, 13, "url(#arrow)"))
        body.append(chevron(cx, 37, left))
    return svg(FIELD_W, FIELD_H, body, defs)


def button_plain(pressed):
    """The quiet second button of a card (Cancel): white, pressing blue-grey."""
    return pill_button(260, 80, pressed, "#FFFFFF", "#EEF5F8", "#C9DCE3",
                       "#E4EEF2", "#D5E4EA", "plain")


# The signs in the cards' header discs, 124 units square: a white ring and a
# coloured disc, as on the rating card.
SIGN_COLORS = [("#3DBAE8", "#0092C4"), ("#A8D81A", "#7FB000"), ("#FFCF3A", "#EDA800")]


def card_sign(i):
    top, bottom = SIGN_COLORS[i]
    defs = [vgrad("sg", top, bottom)]
    c = 62
    body = [circle(c, c + 4, 62, INK, op(0.06)), circle(c, c, 60, WHITE), circle(c, c, 48, "url(#sg)")]
    if i == 0:  # sign-in: a player with a star
        body.append(circle(c, c - 12, 14, WHITE))
        body.append(path("M %d %d A 24 22 0 0 1 %d %d Z" % (c - 24, c + 26, c + 24, c + 26), WHITE))
        body.append(star(c + 22, c - 22, 12, GOLD, inner=0.45))
    elif i == 1:  # text input: a pencil over a line
        body.append(path("M %d %d L %d %d" % (c - 16, c + 12, c + 14, c - 18), "none", stroke(WHITE, 12, cap="butt")))
        body.append(path("M %d %d L %d %d L %d %d Z" % (c - 23, c + 19, c - 20, c + 6, c - 10, c + 16), WHITE))
        body.append(rect(c - 22, c + 24, 44, 5, 2.5, WHITE, op(0.7)))
    else:  # message: an "i"
        body.append(circle(c, c - 18, 7, WHITE))
        body.append(path("M %d %d L %d %d" % (c, c - 4, c, c + 22), "none", stroke(WHITE, 12)))
    body.append(path("M %d %d A 36 36 0 0 1 %d %d" % (c - 34, c - 14, c - 10, c - 36), "none",
                     stroke(WHITE, 5, opacity=0.35)))
    return svg(124, 124, body, defs)


def all_files():
    files = {"form_field.svg": form_field(), "form_selector.svg": form_selector()}
    for p in (0, 1):
        files["button_plain_%d.svg" % p] = button_plain(p == 1)
    for i in range(len(SIGN_COLORS)):
        files["card_signs_%d.svg" % i] = card_sign(i)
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
