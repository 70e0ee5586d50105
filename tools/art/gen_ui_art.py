#!/usr/bin/env python3
"""Writes the interface art of Quorl Quiz: navigation, menus, list rows,
buttons, prompts and the small info icons.

Every image is plain SVG that SDL2_image (nanosvg) can draw: paths, rects,
circles, ellipses, polygons and gradients only, no text, no clipping.
Lettering (the logo, START) is built from stroked geometric paths.

Usage: python3 tools/art/gen_ui_art.py [OUTPUT_DIR]   (default content/art)
"""

import math
import os
import sys

from svg_common import (  # noqa: E402
    BLUE, DARK_BLUE, DARK_GREEN, GOLD, GREEN, GREY_BLUE, INK, LIGHT_BLUE, LIGHT_GREEN,
    PALE_BLUE, RED, WHITE, f, pts)

DEEP_BLUE = "#0088B8"
DEEP_GOLD = "#D99A00"
NAIJA_GREEN = "#0E8A4A"

# The emblem: a speech bubble with a question mark (drawn on a 560 box).
BUBBLE = ("M 150 60 H 410 A 70 70 0 0 1 480 130 V 300 A 70 70 0 0 1 410 370 H 260 "
          "L 190 440 L 200 370 H 150 A 70 70 0 0 1 80 300 V 130 A 70 70 0 0 1 150 60 Z")
BUBBLE_SHINE = "M 150 60 H 410 A 70 70 0 0 1 480 130 V 180 H 80 V 130 A 70 70 0 0 1 150 60 Z"
QUESTION = "M 226 170 A 54 54 0 1 1 300 220 C 284 228 280 236 280 256 V 268"




def svg(w, h, body, defs="", crop=None):
    """An SVG of w x h units; with crop=(x, y, cw, ch) only that part of it,
    so a small overlay is not drawn over its whole transparent width."""
    x, y, cw, ch = crop if crop else (0, 0, w, h)
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="%d %d %d %d">'
           % (cw, ch, x, y, cw, ch)]
    if defs:
        out.append("  <defs>")
        out.extend("    " + d for d in defs if d)
        out.append("  </defs>")
    out.extend("  " + b for b in body if b)
    out.append("</svg>")
    return "\n".join(out) + "\n"


def vgrad(gid, top, bottom, mid=None):
    stops = '<stop offset="0" stop-color="%s"/>' % top
    if mid:
        stops += '<stop offset="0.5" stop-color="%s"/>' % mid
    stops += '<stop offset="1" stop-color="%s"/>' % bottom
    return ('<linearGradient id="%s" x1="0%%" y1="0%%" x2="0%%" y2="100%%">%s</linearGradient>'
            % (gid, stops))


def rgrad(gid, inner, outer, cx="40%", cy="35%", r="70%"):
    return ('<radialGradient id="%s" cx="%s" cy="%s" r="%s">'
            '<stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/>'
            '</radialGradient>' % (gid, cx, cy, r, inner, outer))


def rect(x, y, w, h, rx, fill, extra=""):
    return '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s"%s/>' % (
        f(x), f(y), f(w), f(h), f(rx), fill, extra)


def circle(cx, cy, r, fill, extra=""):
    return '<circle cx="%s" cy="%s" r="%s" fill="%s"%s/>' % (f(cx), f(cy), f(r), fill, extra)


def path(d, fill="none", extra=""):
    return '<path d="%s" fill="%s"%s/>' % (d, fill, extra)


def stroke(color, width, cap="round", join="round", opacity=None):
    s = ' stroke="%s" stroke-width="%s" stroke-linecap="%s" stroke-linejoin="%s"' % (
        color, f(width), cap, join)
    if opacity is not None:
        s += ' stroke-opacity="%s"' % f(opacity)
    return s


def op(o):
    return ' fill-opacity="%s"' % f(o)


def soft_shadow(x, y, w, h, rx, dy=4, spread=4, strength=0.05, color=INK):
    """A blurred-looking shadow: a few widening translucent rounded rects."""
    out = []
    for i in range(spread, 0, -1):
        g = i * 1.0
        out.append(rect(x - g, y + dy - g + 1, w + 2 * g, h + 2 * g, rx + g, color, op(strength)))
    return out


def star_points(cx, cy, r_out, r_in, n=5, rot=-90.0):
    p = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / n)
        p.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return p


def star(cx, cy, r, fill, round_by=None, inner=0.45):
    """A five-point star; round_by softens its corners with a same-coloured stroke."""
    rb = r * 0.12 if round_by is None else round_by
    ro = r - rb / 2
    return '<polygon points="%s" fill="%s"%s/>' % (
        pts(star_points(cx, cy, ro, ro * inner)), fill, stroke(fill, rb))


def heart_d(cx, cy, size):
    """A geometric heart (a turned square with two half discs), size = width."""
    d = size / 2.414
    r = d / math.sqrt(2)
    oy = cy + 0.1 * d
    bx, by = cx, oy + d
    lx, ly = cx - d, oy
    tx, ty = cx, oy - d
    rx_, ry = cx + d, oy
    return "M %s %s L %s %s A %s %s 0 0 1 %s %s A %s %s 0 0 1 %s %s Z" % (
        f(bx), f(by), f(lx), f(ly), f(r), f(r), f(tx), f(ty), f(r), f(r), f(rx_), f(ry))


def emblem(tx, ty, scale, fill="url(#bubble)", shine=True, shadow=True):
    """The game's speech-bubble emblem, placed with its 560 box at (tx, ty)."""
    out = ['<g transform="translate(%s %s) scale(%s)">' % (f(tx), f(ty), f(scale))]
    if shadow:
        out.append('<path d="%s" fill="%s" fill-opacity="0.10" transform="translate(0 14)"/>'
                   % (BUBBLE, INK))
    out.append(path(BUBBLE, fill))
    if shine:
        out.append(path(BUBBLE_SHINE, WHITE, op(0.12)))
    out.append(path(QUESTION, "none", stroke(WHITE, 34)))
    out.append(circle(280, 318, 20, WHITE))
    out.append("</g>")
    return out


# ---------------------------------------------------------------- lettering

LETTER_W = {"Q": 1.0, "O": 1.0, "U": 0.78, "R": 0.72, "L": 0.6, "I": 0.0, "Z": 0.72,
            "S": 0.68, "T": 0.76, "A": 0.88, " ": 0.45}


def letter(ch, x, y, h):
    """Path data of one geometric capital, its box starting at x, top y, height h."""
    w = LETTER_W[ch] * h
    if ch in "OQ":
        r = h / 2
        cx, cy = x + r, y + r
        d = "M %s %s A %s %s 0 1 0 %s %s A %s %s 0 1 0 %s %s Z" % (
            f(x), f(cy), f(r), f(r), f(x + w), f(cy), f(r), f(r), f(x), f(cy))
        if ch == "Q":
            d += " M %s %s L %s %s" % (f(cx + 0.17 * h), f(cy + 0.17 * h),
                                       f(cx + 0.47 * h), f(cy + 0.47 * h))
        return d
    if ch == "U":
        r = w / 2
        return "M %s %s V %s A %s %s 0 0 0 %s %s V %s" % (
            f(x), f(y), f(y + h - r), f(r), f(r), f(x + w), f(y + h - r), f(y))
    if ch == "R":
        rb = 0.27 * h
        return "M %s %s V %s H %s A %s %s 0 0 1 %s %s H %s M %s %s L %s %s" % (
            f(x), f(y + h), f(y), f(x + w - rb), f(rb), f(rb), f(x + w - rb), f(y + 2 * rb),
            f(x), f(x + 0.45 * w), f(y + 2 * rb), f(x + w), f(y + h))
    if ch == "L":
        return "M %s %s V %s H %s" % (f(x), f(y), f(y + h), f(x + w))
    if ch == "I":
        return "M %s %s V %s" % (f(x), f(y), f(y + h))
    if ch == "Z":
        return "M %s %s H %s L %s %s H %s" % (f(x), f(y), f(x + w), f(x), f(y + h), f(x + w))
    if ch == "T":
        return "M %s %s H %s M %s %s V %s" % (f(x), f(y), f(x + w), f(x + w / 2), f(y), f(y + h))
    if ch == "A":
        return "M %s %s L %s %s L %s %s M %s %s H %s" % (
            f(x), f(y + h), f(x + w / 2), f(y), f(x + w), f(y + h),
            f(x + 0.19 * w), f(y + 0.63 * h), f(x + 0.81 * w))
    if ch == "S":
        r = h / 4
        return ("M %s %s A %s %s 0 0 0 %s %s H %s A %s %s 0 0 0 %s %s H %s "
                "A %s %s 0 0 1 %s %s H %s A %s %s 0 0 1 %s %s") % (
            f(x + w), f(y + r), f(r), f(r), f(x + w - r), f(y), f(x + r), f(r), f(r),
            f(x + r), f(y + 2 * r), f(x + w - r), f(r), f(r), f(x + w - r), f(y + h),
            f(x + r), f(r), f(r), f(x), f(y + h - r))
    return ""


def word_width(text, h, sw):
    gap = 0.2 * h + sw
    return sum(LETTER_W[c] * h for c in text) + gap * (len(text) - 1)


def word(text, x, y, h, sw):
    """Path data of a word of geometric capitals starting at x (stroke centre)."""
    gap = 0.2 * h + sw
    parts = []
    for c in text:
        if c != " ":
            parts.append(letter(c, x, y, h))
        x += LETTER_W[c] * h + gap
    return " ".join(parts)


def lettering(text, x, y, h, sw, color, shadow=0.10, dy=None):
    d = word(text, x, y, h, sw)
    out = []
    if shadow:
        out.append('<path d="%s" fill="none"%s transform="translate(0 %s)"/>' % (
            d, stroke(INK, sw, opacity=shadow), f(dy if dy is not None else sw * 0.35)))
    out.append(path(d, "none", stroke(color, sw)))
    return out


# ---------------------------------------------------------------- top bar

def back_arrow(pressed):
    body = []
    if pressed:
        body.append(circle(48, 48, 38, WHITE, op(0.24)))
    body.append(path("M 70 48 H 28 M 46 29 L 27 48 L 46 67", "none", stroke(WHITE, 8)))
    return svg(96, 96, body)


def menu_button(pressed):
    body = []
    if pressed:
        body.append(circle(48, 48, 38, WHITE, op(0.24)))
    for y in (33, 48, 63):
        body.append(path("M 28 %d H 68" % y, "none", stroke(WHITE, 8)))
    return svg(96, 96, body)


def menu_entry(pressed):
    base = LIGHT_BLUE if pressed else DEEP_BLUE
    top = "#45BEEA" if pressed else "#0A90C0"
    bottom = "#2AAEDF" if pressed else "#0080AE"
    defs = [vgrad("entry", top, bottom)]
    body = [
        rect(0, 0, 376, 90, 0, base),
        rect(0, 0, 376, 90, 0, "url(#entry)"),
        rect(0, 0, 376, 2, 0, WHITE, op(0.30 if pressed else 0.20)),
        rect(0, 2, 376, 1, 0, WHITE, op(0.08)),
        rect(0, 88, 376, 2, 0, "#005F80", op(0.18)),
    ]
    return svg(376, 90, body, defs)


# ---------------------------------------------------------------- buttons

def pill_button(w, h, pressed, top, bottom, shade, pressed_top, pressed_bottom, gid):
    """A rounded pill with a darker lip under it; pressed sinks 3 units."""
    lip = 6
    bh = h - lip
    r = bh / 2
    dy = 3 if pressed else 0
    defs = [vgrad(gid, pressed_top if pressed else top, pressed_bottom if pressed else bottom)]
    body = [
        rect(0, lip, w, bh, r, shade),
        rect(0, dy, w, bh, r, "url(#%s)" % gid),
        # a soft highlight along the top and a faint inner edge
        rect(r * 0.5, dy + 3, w - r, bh * 0.40, bh * 0.20, WHITE, op(0.10 if pressed else 0.16)),
        rect(1, dy + 1, w - 2, bh - 2, r - 1, "none", stroke(WHITE, 2, opacity=0.10)),
    ]
    return svg(w, h, body, defs)


def button_large(pressed):
    return pill_button(560, 88, pressed, "#86B80A", "#669900", "#4A6E00",
                       "#6E9A05", "#557F00", "large")


def button_small(pressed):
    return pill_button(260, 80, pressed, "#1FAADC", "#0092C4", "#006E94",
                       "#0A8CBB", "#007CA8", "small")


def btn_start(pressed):
    w, h = 400, 120
    dy = 3 if pressed else 0
    defs = [vgrad("start", "#7FAD08" if pressed else "#9ACB12",
                  "#578300" if pressed else "#669900")]
    body = []
    body += soft_shadow(14, 14, 372, 96, 48, dy=4, spread=4, strength=0.045)
    body.append(rect(12, 18, 376, 96, 48, "#4A6E00"))
    body.append(rect(12, 12 + dy, 376, 96, 48, "url(#start)"))
    body.append(rect(44, 16 + dy, 312, 36, 18, WHITE, op(0.10 if pressed else 0.16)))
    body.append(rect(13, 13 + dy, 374, 94, 47, "none", stroke(WHITE, 2, opacity=0.12)))
    # play disc and triangle
    cy = 60 + dy
    body.append(circle(84, cy, 34, WHITE, op(0.20)))
    body.append('<polygon points="%s" fill="%s"%s/>' % (
        pts([(74, cy - 18), (74, cy + 18), (102, cy)]), WHITE, stroke(WHITE, 6)))
    # START in geometric stroked letters
    lh, sw = 40, 9
    x0 = 146 + (214 - word_width("START", lh, sw)) / 2
    body += lettering("START", x0, cy - lh / 2, lh, sw, WHITE, shadow=0.16, dy=3)
    return svg(w, h, body, defs)


# ---------------------------------------------------------------- logo

def ribbon(p0, p1, p2, width, n=48):
    """A swoosh along a quadratic curve, tapering to points at both ends:
    green edges with a white stripe down the middle."""
    def at(t):
        u = 1 - t
        return (u * u * p0[0] + 2 * u * t * p1[0] + t * t * p2[0],
                u * u * p0[1] + 2 * u * t * p1[1] + t * t * p2[1])

    def band(frac_a, frac_b):
        side_a, side_b = [], []
        for k in range(n + 1):
            t = k / n
            x, y = at(t)
            x2, y2 = at(min(1.0, t + 1e-3))
            x1, y1 = at(max(0.0, t - 1e-3))
            dx, dy = x2 - x1, y2 - y1
            ln = math.hypot(dx, dy)
            nx, ny = -dy / ln, dx / ln
            th = width * math.sin(math.pi * t ** 1.3) ** 0.7
            side_a.append((x + nx * th * frac_a, y + ny * th * frac_a))
            side_b.append((x + nx * th * frac_b, y + ny * th * frac_b))
        return side_a + side_b[::-1]

    return [
        '<polygon points="%s" fill="%s" fill-opacity="0.10" transform="translate(0 5)"/>' % (
            pts(band(-0.5, 0.5)), INK),
        '<polygon points="%s" fill="%s"/>' % (pts(band(-0.5, 0.5)), NAIJA_GREEN),
        '<polygon points="%s" fill="%s"/>' % (pts(band(-0.17, 0.17)), WHITE),
    ]


def logo_big():
    defs = [vgrad("bubble", LIGHT_BLUE, "#0088BB")]
    body = []
    # a green-white-green swoosh sweeping under the whole logo
    body += ribbon((22, 262), (262, 332), (550, 232), 38)
    # the emblem on the left
    body += emblem(-27, 30, 0.46)
    # QUORL over a bigger QUIZ, both lines the same width
    x1, w1 = 214, 320
    h1, sw1 = 54, 14
    body += lettering("QUORL", x1 + (w1 - word_width("QUORL", h1, sw1)) / 2, 50, h1, sw1, BLUE)
    sw2 = 18
    h2 = (w1 - 3 * sw2) / 3.1
    body += lettering("QUIZ", x1 + (w1 - word_width("QUIZ", h2, sw2)) / 2, 130, h2, sw2, GREEN)
    # two gold sparks by the bubble
    body.append(star(204, 46, 12, GOLD))
    body.append(star(186, 22, 6, GOLD))
    return svg(560, 330, body, defs)


# ---------------------------------------------------------------- social tab

def share_icon(cx, cy, s):
    a = (cx + 0.42 * s, cy - 0.45 * s)
    b = (cx - 0.45 * s, cy)
    c = (cx + 0.42 * s, cy + 0.45 * s)
    out = [path("M %s %s L %s %s L %s %s" % (f(a[0]), f(a[1]), f(b[0]), f(b[1]), f(c[0]), f(c[1])),
                "none", stroke(WHITE, s * 0.14))]
    for p in (a, b, c):
        out.append(circle(p[0], p[1], s * 0.2, WHITE))
    return out


def round_badge(cx, cy, r, gid, lip):
    return [
        circle(cx, cy + 4, r, lip),
        circle(cx, cy, r, "url(#%s)" % gid),
        path("M %s %s A %s %s 0 0 1 %s %s Z" % (f(cx - r * 0.8), f(cy - r * 0.2), f(r * 0.82),
                                               f(r * 0.82), f(cx + r * 0.8), f(cy - r * 0.2)),
             WHITE, op(0.14)),
    ]


def social_tab():
    """The card under Main's share badge. It draws no icon of its own: the
    badge is a button (gen_share_art.share_badge), shown only to players who
    can share, and the game writes the card's line beside it."""
    w, h = 720, 110
    body = soft_shadow(4, 6, 712, 96, 30, dy=3, spread=5, strength=0.04)
    body.append(rect(4, 4, 712, 96, 30, WHITE))
    body.append(rect(4, 4, 712, 96, 30, "none", stroke("#D6E2E7", 2)))
    return svg(w, h, body)


# ---------------------------------------------------------------- music panel tabs

def note_glyph(x, y, s, color):
    """A small eighth note: head at (x, y), stem up, flag."""
    return [
        '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s" transform="rotate(-20 %s %s)"/>' % (
            f(x), f(y), f(0.36 * s), f(0.27 * s), color, f(x), f(y)),
        path("M %s %s V %s C %s %s %s %s %s %s" % (
            f(x + 0.3 * s), f(y - 0.05 * s), f(y - 1.15 * s), f(x + 0.45 * s), f(y - 0.8 * s),
            f(x + 0.8 * s), f(y - 0.85 * s), f(x + 0.72 * s), f(y - 0.45 * s)),
             "none", stroke(color, 0.14 * s)),
    ]


def player_tab(icon):
    w, h = 140, 190
    defs = [vgrad("tab", "#1FAADC", "#008FBF")]
    x0, y0, y1, r = 4, 6, 180, 30
    shape = "M 140 %d H %d A %d %d 0 0 0 %d %d V %d A %d %d 0 0 0 %d %d H 140 Z" % (
        y0, x0 + r, r, r, x0, y0 + r, y1 - r, r, r, x0 + r, y1)
    body = [
        path(shape, INK, op(0.10) + ' transform="translate(-2 5)"'),
        path(shape, INK, op(0.06) + ' transform="translate(-4 8)"'),
        path(shape, "url(#tab)"),
        path("M 140 %d H %d A %d %d 0 0 0 %d %d V %d H 140 Z" % (
            y0, x0 + r, r, r, x0, y0 + r, y0 + 70), WHITE, op(0.10)),
        # a little grip on the leading edge
        rect(14, 76, 5, 34, 2.5, WHITE, op(0.35)),
    ]
    cx, cy = 72, 93
    body.append(circle(cx, cy, 44, WHITE, op(0.16)))
    if icon == "play":
        body.append('<polygon points="%s" fill="%s"%s/>' % (
            pts([(cx - 14, cy - 24), (cx - 14, cy + 24), (cx + 24, cy)]), WHITE, stroke(WHITE, 8)))
        body += note_glyph(cx + 26, cy + 40, 22, WHITE)
    elif icon == "stop":
        body.append(rect(cx - 21, cy - 21, 42, 42, 7, WHITE))
        body += note_glyph(cx + 26, cy + 40, 22, WHITE)
    else:
        # shuffle: two crossing arrows
        sw = 7
        a = "M %d %d H %d C %d %d %d %d %d %d H %d" % (
            cx - 30, cy - 16, cx - 14, cx - 2, cy - 16, cx + 2, cy + 16, cx + 14, cy + 16, cx + 24)
        b = "M %d %d H %d C %d %d %d %d %d %d H %d" % (
            cx - 30, cy + 16, cx - 14, cx - 2, cy + 16, cx + 2, cy - 16, cx + 14, cy - 16, cx + 24)
        body.append(path(a, "none", stroke(WHITE, sw, cap="butt")))
        body.append(path(b, "none", stroke(WHITE, sw, cap="butt")))
        for yy in (cy - 16, cy + 16):
            body.append('<polygon points="%s" fill="%s"%s/>' % (
                pts([(cx + 22, yy - 11), (cx + 36, yy), (cx + 22, yy + 11)]), WHITE,
                stroke(WHITE, 3)))
        body.append(rect(cx - 33, cy - 19.5, 5, 7, 2, WHITE))
        body.append(rect(cx - 33, cy + 12.5, 5, 7, 2, WHITE))
    return svg(w, h, body, defs)


# ---------------------------------------------------------------- category list

def padlock(cx, cy, s, color, fill="none", width=None):
    """Outline padlock centred at (cx, cy), s = body width."""
    sw = width or s * 0.12
    bw, bh = s, s * 0.8
    bx, by = cx - bw / 2, cy - bh / 2 + s * 0.22
    sr = s * 0.3
    out = [
        path("M %s %s V %s A %s %s 0 0 1 %s %s V %s" % (
            f(cx - sr), f(by), f(by - s * 0.22), f(sr), f(sr), f(cx + sr), f(by - s * 0.22), f(by)),
            "none", stroke(color, sw)),
        rect(bx, by, bw, bh, s * 0.16, fill, stroke(color, sw)),
        circle(cx, by + bh * 0.42, s * 0.09, color),
        path("M %s %s V %s" % (f(cx), f(by + bh * 0.45), f(by + bh * 0.7)), "none",
             stroke(color, s * 0.1)),
    ]
    return out


def category_row(state):
    w, h = 768, 170
    body = soft_shadow(24, 6, 720, 158, 22, dy=3, spread=5, strength=0.035)
    if state == 2:
        body.append(rect(24, 6, 720, 158, 22, WHITE))
        body.append(rect(24, 6, 720, 158, 22, "none", stroke("#DCEBF1", 2)))
        body.append(circle(123, 85, 75, PALE_BLUE))
        body.append(circle(123, 85, 75, "none", stroke("#CDEEFB", 2)))
    else:
        card = "#EEF3F5" if state == 0 else "#DDE5E8"
        edge = "#DCE5E9" if state == 0 else "#CCD7DC"
        slot = "#E2EAED" if state == 0 else "#D0DADE"
        lock = "#A9C0C9" if state == 0 else "#93AEB8"
        body.append(rect(24, 6, 720, 158, 22, card))
        body.append(rect(24, 6, 720, 158, 22, "none", stroke(edge, 2)))
        body.append(circle(123, 85, 75, slot))
        # a quiet question mark in the empty icon slot
        body.append('<g transform="translate(123 85) scale(0.32) translate(-280 -245)">')
        body.append(path(QUESTION, "none", stroke(WHITE, 30)))
        body.append(circle(280, 318, 19, WHITE))
        body.append("</g>")
        body += padlock(690, 80, 40, lock, "none", 6)
    return svg(w, h, body)


def egg_outline(cx, cy, a, b, n=64):
    """An egg, narrower at the top; a = half-width at the widest, b = half-height."""
    p = []
    for i in range(n):
        t = 2 * math.pi * i / n
        y = -math.cos(t)
        p.append((cx + a * math.sin(t) * egg_taper(y), cy + b * y))
    return p


def egg_taper(y):
    return 0.8 + 0.2 * (y + 1) / 2


def egg_half_width(a, b, yy):
    """Half-width of egg_outline at height yy (relative to the egg centre)."""
    y = max(-1.0, min(1.0, yy / b))
    return a * math.sqrt(max(0.0, 1 - y * y)) * egg_taper(y)


def shield_outline(cx, top, hw, side, tip, n=30):
    """A pointed heraldic shield: flat top, straight sides, curved to a point."""
    pts_ = [(cx - hw, top), (cx + hw, top), (cx + hw, top + side)]
    for i in range(1, n + 1):
        u = 1 - i / n
        pts_.append((cx + hw * u, top + side + tip * (1 - u) ** 0.62))
    for i in range(1, n + 1):
        u = i / n
        pts_.append((cx - hw * u, top + side + tip * (1 - u) ** 0.62))
    return pts_


def shield_bottom(x, cx, top, hw, side, tip):
    u = abs(x - cx) / hw
    return top + side + tip * (1 - u) ** 0.62


def icon_disc(defs, body, gid, top, bottom):
    body.append(circle(123, 85, 75, PALE_BLUE))
    body.append(circle(123, 85, 75, "none", stroke("#C8ECFA", 2)))
    defs.append(rgrad(gid, top, bottom, cx="50%", cy="40%", r="60%"))
    body.append(circle(123, 85, 62, "url(#%s)" % gid))


def ground_shadow(cx, cy, rx, ry=7, o=0.12):
    return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s" fill-opacity="%s"/>' % (
        f(cx), f(cy), f(rx), f(ry), INK, f(o))


# The parts of a row that the icon and medal overlays cover; the game draws
# them offset by their crop's corner.
ICON_CROP = (40, 4, 166, 162)
MEDAL_CROP = (552, 22, 76, 86)


def category_icon(i):
    defs, body = [], []
    cx, cy = 123, 85
    if i == 0:  # football
        icon_disc(defs, body, "d", "#E3F5C2", "#C9E98C")
        body.append(ground_shadow(cx, cy + 50, 36, 7, 0.16))
        R = 44
        defs.append(rgrad("ball", WHITE, "#D5E3E9", cx="42%", cy="38%", r="62%"))
        body.append(circle(cx, cy, R, "url(#ball)"))
        r0 = 15
        pent = [(cx + r0 * math.cos(math.radians(-90 + k * 72)),
                 cy + r0 * math.sin(math.radians(-90 + k * 72))) for k in range(5)]
        lines = []

        def polar(r, ang):
            return (cx + r * math.cos(ang), cy + r * math.sin(ang))

        # the ball seen face-on over one pentagon: five more patches towards the rim
        for k in range(5):
            a = math.radians(-90 + k * 72)
            inner = polar(0.70 * R, a)
            side_l = polar(0.86 * R, a - math.radians(20))
            side_r = polar(0.86 * R, a + math.radians(20))
            out_l = polar(0.95 * R, a - math.radians(10))
            out_r = polar(0.95 * R, a + math.radians(10))
            body.append('<polygon points="%s" fill="%s"%s/>' % (
                pts([inner, side_l, out_l, out_r, side_r]), INK, stroke(INK, 2.5)))
            lines.append("M %s %s L %s %s" % (f(pent[k][0]), f(pent[k][1]), f(inner[0]), f(inner[1])))
            nxt = polar(0.86 * R, a + math.radians(72 - 20))
            lines.append("M %s %s L %s %s" % (f(side_r[0]), f(side_r[1]), f(nxt[0]), f(nxt[1])))
        body.append(path(" ".join(lines), "none", stroke(INK, 3.5)))
        body.append('<polygon points="%s" fill="%s"%s/>' % (pts(pent), INK, stroke(INK, 3)))
        body.append(circle(cx, cy, R, "none", stroke(INK, 4)))
        body.append(path("M %s %s A 34 34 0 0 1 %s %s" % (f(cx - 30), f(cy - 18), f(cx - 12),
                                                        f(cy - 33)), "none",
                         stroke(WHITE, 5, opacity=0.8)))
    elif i == 1:  # music: two beamed notes
        icon_disc(defs, body, "d", "#D4F1FD", "#A8E1F7")
        body.append(ground_shadow(cx, cy + 50, 34, 6, 0.12))
        c = BLUE
        for hx, hy in ((cx - 22, cy + 26), (cx + 24, cy + 16)):
            body.append('<ellipse cx="%s" cy="%s" rx="15" ry="11" fill="%s" transform="rotate(-22 %s %s)"/>'
                        % (f(hx), f(hy), c, f(hx), f(hy)))
        body.append(path("M %s %s V %s M %s %s V %s" % (
            f(cx - 9), f(cy + 24), f(cy - 28), f(cx + 37), f(cy + 14), f(cy - 38)),
            "none", stroke(c, 7, cap="butt")))
        body.append('<polygon points="%s" fill="%s"%s/>' % (pts(
            [(cx - 12.5, cy - 26), (cx + 40.5, cy - 36), (cx + 40.5, cy - 52), (cx - 12.5, cy - 42)]),
            c, stroke(c, 3)))
        body.append(path("M %s %s L %s %s" % (f(cx - 12), f(cy - 34), f(cx + 40), f(cy - 44)),
                         "none", stroke(WHITE, 2.5, opacity=0.35)))
        body.append(star(cx - 38, cy - 30, 9, GOLD))
        body.append(star(cx + 44, cy + 38, 6, LIGHT_GREEN))
    elif i == 2:  # clapperboard
        icon_disc(defs, body, "d", "#FFF1C9", "#FFDD85")
        body.append(ground_shadow(cx, cy + 50, 42, 7, 0.14))
        bx, by, bw, bh = cx - 42, cy - 12, 84, 58
        body.append(rect(bx, by, bw, bh, 8, INK))
        body.append(rect(bx + 10, by + 16, bw - 20, 5, 2.5, WHITE, op(0.35)))
        body.append(rect(bx + 10, by + 29, bw - 34, 5, 2.5, WHITE, op(0.35)))
        body.append(rect(bx + 10, by + 42, bw - 44, 5, 2.5, WHITE, op(0.35)))
        # fixed striped bar across the top of the board
        sy, sh = by - 14, 14
        body.append(rect(bx, sy, bw, sh + 4, 3, WHITE))
        for k in range(4):
            x = bx + 6 + k * 22
            body.append('<polygon points="%s" fill="%s"/>' % (pts(
                [(x, sy), (x + 11, sy), (x + 5, sy + sh), (x - 6, sy + sh)]), INK))
        body.append(rect(bx, sy, bw, sh, 3, "none", stroke(INK, 3.5)))
        # the hinged clapper, raised
        g = '<g transform="rotate(-16 %s %s)">' % (f(bx + 2), f(sy - 2))
        body.append(g)
        cy2 = sy - 18
        body.append(rect(bx, cy2, bw, 14, 3, WHITE))
        for k in range(4):
            x = bx + 10 + k * 22
            body.append('<polygon points="%s" fill="%s"/>' % (pts(
                [(x, cy2), (x + 11, cy2), (x + 5, cy2 + 14), (x - 6, cy2 + 14)]), INK))
        body.append(rect(bx, cy2, bw, 14, 3, "none", stroke(INK, 3.5)))
        body.append("</g>")
        body.append(circle(bx + 5, sy - 1, 4.5, GOLD, stroke(INK, 2)))
    elif i == 3:  # shield
        icon_disc(defs, body, "d", "#E3F5C2", "#C6E78A")
        body.append(ground_shadow(cx, cy + 54, 32, 6, 0.14))
        top, hw, side, tip = cy - 42, 38, 36, 52
        outline = shield_outline(cx, top, hw, side, tip)
        body.append('<polygon points="%s" fill="%s"%s/>' % (pts(outline), GOLD, stroke(GOLD, 12)))
        body.append('<polygon points="%s" fill="%s"/>' % (pts(outline), NAIJA_GREEN))
        # white middle pale
        x0, x1 = cx - hw / 3, cx + hw / 3
        mid = [(x0, top), (x1, top)]
        n = 12
        for k in range(n + 1):
            x = x1 - (x1 - x0) * k / n
            mid.append((x, shield_bottom(x, cx, top, hw, side, tip)))
        body.append('<polygon points="%s" fill="%s"/>' % (pts(mid), WHITE))
        # shine on the left
        body.append('<polygon points="%s" fill="%s" fill-opacity="0.18"/>' % (pts(
            [(cx - hw, top), (cx - hw / 3, top), (cx - hw / 3, top + 20), (cx - hw, top + 34)]), WHITE))
        body.append(star(cx, top + 24, 11, GOLD))
        body.append('<polygon points="%s" fill="none"%s/>' % (pts(outline), stroke(DEEP_GOLD, 2.5)))
        # a scroll across the foot of the shield
        by = cy + 34
        for side in (-1, 1):
            x0 = cx + side * 40
            x1 = cx + side * 58
            body.append('<polygon points="%s" fill="%s"%s/>' % (pts(
                [(x0, by + 4), (x1, by + 4), (cx + side * 50, by + 12), (x1, by + 20), (x0, by + 20)]),
                DARK_BLUE, stroke(DARK_BLUE, 2)))
        body.append(path("M %s %s Q %s %s %s %s V %s Q %s %s %s %s Z" % (
            f(cx - 44), f(by - 2), f(cx), f(by + 8), f(cx + 44), f(by - 2), f(by + 14), f(cx),
            f(by + 24), f(cx - 44), f(by + 14)), BLUE, stroke(BLUE, 2)))
        body.append(path("M %s %s Q %s %s %s %s" % (f(cx - 30), f(by + 7), f(cx), f(by + 15),
                                                    f(cx + 30), f(by + 7)), "none",
                         stroke(WHITE, 3, opacity=0.6)))
    elif i == 4:  # cooking pot with steam
        icon_disc(defs, body, "d", "#FFE3DC", "#FFC2B4")
        body.append(ground_shadow(cx, cy + 50, 44, 7, 0.16))
        # steam
        for k, sx in enumerate((cx - 18, cx, cx + 18)):
            h0 = cy - 26
            body.append(path("M %s %s c -8 -8 8 -12 0 -20 c -8 -8 8 -12 0 -18" % (f(sx), f(h0 - (k % 2) * 4)),
                             "none", stroke(WHITE, 5)))
        # handles
        body.append(rect(cx - 56, cy - 2, 22, 12, 6, INK))
        body.append(rect(cx + 34, cy - 2, 22, 12, 6, INK))
        # body
        body.append(path("M %s %s H %s V %s A 22 22 0 0 1 %s %s H %s A 22 22 0 0 1 %s %s Z" % (
            f(cx - 42), f(cy - 10), f(cx + 42), f(cy + 24), f(cx + 20), f(cy + 46),
            f(cx - 20), f(cx - 42), f(cy + 24)), RED))
        body.append(path("M %s %s H %s V %s A 10 10 0 0 1 %s %s Z" % (
            f(cx - 34), f(cy - 4), f(cx - 26), f(cy + 28), f(cx - 34), f(cy + 22)), WHITE, op(0.25)))
        body.append(rect(cx - 42, cy + 8, 84, 6, 0, "#B8261F", op(0.6)))
        # lid
        body.append(rect(cx - 48, cy - 18, 96, 12, 6, "#C62B26"))
        body.append(path("M %s %s A 36 14 0 0 1 %s %s Z" % (f(cx - 38), f(cy - 17), f(cx + 38),
                                                           f(cy - 17)), RED))
        body.append(rect(cx - 9, cy - 38, 18, 10, 5, INK))
    elif i == 5:  # agbada on a hanger
        icon_disc(defs, body, "d", "#E9E4FF", "#CFC6F7")
        body.append(ground_shadow(cx, cy + 58, 40, 5, 0.12))
        body.append(path("M %s %s a 8 8 0 1 1 8 8 v 8" % (f(cx - 8), f(cy - 56)), "none",
                         stroke(INK, 4.5)))
        body.append(path("M %s %s L %s %s L %s %s" % (f(cx - 46), f(cy - 24), f(cx), f(cy - 40),
                                                      f(cx + 46), f(cy - 24)), "none", stroke(INK, 5)))
        defs.append(vgrad("robe", "#29AEE0", "#0088B8"))
        robe = ("M {nl} {ny} L {sl} {sy} Q {ol} {my} {hl} {hy} Q {c} {hb} {hr} {hy} "
                "Q {or_} {my} {sr} {sy} L {nr} {ny} Q {c} {nb} {nl} {ny} Z").format(
            nl=f(cx - 15), ny=f(cy - 36), sl=f(cx - 60), sy=f(cy - 22), ol=f(cx - 66),
            my=f(cy + 16), hl=f(cx - 56), hy=f(cy + 50), c=f(cx), hb=f(cy + 58), hr=f(cx + 56),
            or_=f(cx + 66), sr=f(cx + 60), nr=f(cx + 15), nb=f(cy - 26))
        body.append(path(robe, "url(#robe)"))
        # drape folds from the shoulders
        body.append(path("M %s %s Q %s %s %s %s M %s %s Q %s %s %s %s" % (
            f(cx - 42), f(cy - 22), f(cx - 52), f(cy + 14), f(cx - 40), f(cy + 52),
            f(cx + 42), f(cy - 22), f(cx + 52), f(cy + 14), f(cx + 40), f(cy + 52)),
            "none", stroke("#006E94", 3, opacity=0.55)))
        # gold trim along the hem
        body.append(path("M %s %s Q %s %s %s %s" % (f(cx - 54), f(cy + 46), f(cx), f(cy + 54),
                                                    f(cx + 54), f(cy + 46)), "none",
                         stroke(GOLD, 4)))
        # the embroidered chest piece round the neck
        bib = "M %s %s Q %s %s %s %s Q %s %s %s %s" % (
            f(cx - 17), f(cy - 34), f(cx - 22), f(cy + 4), f(cx), f(cy + 26), f(cx + 22),
            f(cy + 4), f(cx + 17), f(cy - 34))
        body.append(path(bib, "none", stroke(GOLD, 4.5)))
        body.append(path("M %s %s L %s %s L %s %s Z" % (f(cx - 13), f(cy - 34), f(cx), f(cy - 16),
                                                        f(cx + 13), f(cy - 34)), "#0A5E7D"))
        body.append(path("M %s %s Q %s %s %s %s Q %s %s %s %s" % (
            f(cx - 9), f(cy - 12), f(cx - 11), f(cy + 2), f(cx), f(cy + 12), f(cx + 11), f(cy + 2),
            f(cx + 9), f(cy - 12)), "none", stroke(GOLD, 3)))
        for dy in (-6, 2):
            body.append(circle(cx, cy + dy, 2.5, GOLD))
        body.append(path("M %s %s L %s %s" % (f(cx - 56), f(cy - 18), f(cx - 30), f(cy - 28)),
                         "none", stroke(WHITE, 3, opacity=0.35)))
    elif i == 6:  # star
        icon_disc(defs, body, "d", "#FFF3CC", "#FFE08A")
        body.append(ground_shadow(cx, cy + 52, 36, 6, 0.14))
        defs.append(vgrad("st", "#FFCB2E", "#F0A800"))
        pp = star_points(cx, cy + 2, 46, 46 * 0.45)
        body.append('<polygon points="%s" fill="url(#st)"%s/>' % (pts(pp), stroke("#F5B400", 10)))
        body.append('<polygon points="%s" fill="%s" fill-opacity="0.3"/>' % (pts(
            [pp[9], pp[0], (cx, cy + 2)]), WHITE))
        body.append('<polygon points="%s" fill="%s" fill-opacity="0.12"/>' % (pts(
            [pp[1], pp[2], pp[3], (cx, cy + 2)]), DEEP_GOLD))
    elif i == 7:  # decorated Easter egg
        icon_disc(defs, body, "d", "#E0F6E8", "#BFE8CC")
        a, b, ex, ey = 38, 50, cx, cy - 2
        body.append(ground_shadow(cx, cy + 52, 30, 6, 0.15))
        egg = egg_outline(ex, ey, a, b)
        defs.append(rgrad("eg", "#FFFFFF", "#FFE9A8", cx="40%", cy="30%", r="75%"))
        body.append('<polygon points="%s" fill="url(#eg)"/>' % pts(egg))

        def band(yc, th, color):
            top = []
            bot = []
            n = 16
            for k in range(n + 1):
                y0 = yc - th / 2
                y1 = yc + th / 2
                hw0 = egg_half_width(a, b, y0) - 0.5
                hw1 = egg_half_width(a, b, y1) - 0.5
                top.append((ex - hw0 + 2 * hw0 * k / n, ey + y0))
                bot.append((ex + hw1 - 2 * hw1 * k / n, ey + y1))
            return '<polygon points="%s" fill="%s"/>' % (pts(top + bot), color)

        body.append(band(-16, 12, BLUE))
        body.append(band(18, 12, NAIJA_GREEN))
        # zigzag between the bands
        hw = egg_half_width(a, b, 1) - 3
        zz = []
        n = 8
        for k in range(n + 1):
            zz.append((ex - hw + 2 * hw * k / n, ey + 1 + (-6 if k % 2 else 6)))
        body.append('<polyline points="%s" fill="none"%s/>' % (pts(zz), stroke(RED, 4.5)))
        for dx, dy in ((-14, -36), (0, -40), (14, -36)):
            body.append(circle(ex + dx, ey + dy, 3.5, GOLD))
        for dx in (-20, 0, 20):
            body.append(circle(ex + dx, ey + 36, 3.5, GOLD))
        body.append('<polygon points="%s" fill="none"%s/>' % (pts(egg), stroke("#D9B45A", 2.5)))
        body.append(path("M %s %s Q %s %s %s %s" % (f(ex - 24), f(ey - 20), f(ex - 22), f(ey - 38),
                                                     f(ex - 8), f(ey - 46)), "none",
                         stroke(WHITE, 4, opacity=0.7)))
    return svg(768, 170, body, defs, crop=ICON_CROP)


MEDAL = {
    0: ("#E5A06A", "#B8692E", "#8F4F1E"),
    1: ("#F2F6F8", "#AEBBC3", "#7E8E98"),
    2: ("#FFD54A", "#F0A800", "#B97F00"),
}


def medal_disc(cx, cy, r, kind, defs, gid):
    hi, lo, ink = MEDAL[kind]
    defs.append(rgrad(gid, hi, lo, cx="38%", cy="32%", r="75%"))
    return [
        circle(cx, cy + 2, r, INK, op(0.15)),
        circle(cx, cy, r, "url(#%s)" % gid),
        circle(cx, cy, r - 4.5, "none", stroke(ink, 2, opacity=0.55)),
        star(cx, cy, r * 0.52, ink, inner=0.45),
        star(cx, cy - 0.8, r * 0.5, hi, inner=0.45),
    ]


def category_medal(i):
    defs, body = [], []
    cx = 590
    if i <= 2:
        kind = i
        # ribbon: two tails in blue and light blue
        body.append('<polygon points="%s" fill="%s"/>' % (pts(
            [(cx - 20, 32), (cx - 6, 32), (cx + 8, 62), (cx - 6, 62)]), BLUE))
        body.append('<polygon points="%s" fill="%s"/>' % (pts(
            [(cx + 20, 32), (cx + 6, 32), (cx - 8, 62), (cx + 6, 62)]), LIGHT_BLUE))
        body.append(rect(cx - 8, 58, 16, 8, 3, MEDAL[kind][1]))
        body += medal_disc(cx, 76, 21, kind, defs, "m")
    elif i == 3:
        # gold medal inside a laurel wreath
        dcx, dcy = cx, 68
        for side in (-1, 1):
            d = "M %s %s A 28 28 0 0 %d %s %s" % (f(dcx + side * 8), f(dcy + 28), 1 if side < 0 else 0,
                                                  f(dcx + side * 22), f(dcy - 18))
            body.append(path(d, "none", stroke(DARK_GREEN, 2.5)))
            for k in range(6):
                ang = math.radians(90 + side * (25 + k * 26))
                lx = dcx + 27 * math.cos(ang)
                ly = dcy + 27 * math.sin(ang)
                rot = math.degrees(ang) + side * 55
                body.append('<ellipse cx="%s" cy="%s" rx="7.5" ry="3.6" fill="%s" transform="rotate(%s %s %s)"/>'
                            % (f(lx), f(ly), GREEN if k % 2 else LIGHT_GREEN, f(rot), f(lx), f(ly)))
        body += medal_disc(dcx, dcy, 19, 2, defs, "m")
        body.append(path("M %s %s L %s %s L %s %s M %s %s L %s %s L %s %s" % (
            f(dcx - 4), f(dcy + 24), f(dcx - 11), f(dcy + 34), f(dcx - 4), f(dcy + 32),
            f(dcx + 4), f(dcy + 24), f(dcx + 11), f(dcy + 34), f(dcx + 4), f(dcy + 32)),
            BLUE, stroke(BLUE, 3)))
    else:
        # crown
        defs.append(vgrad("cr", "#FFD54A", "#E9A200"))
        base_y, top_y = 90, 38
        crown = [(cx - 28, base_y), (cx - 30, 54), (cx - 15, 68), (cx, top_y + 4),
                 (cx + 15, 68), (cx + 30, 54), (cx + 28, base_y)]
        body.append('<ellipse cx="%s" cy="96" rx="26" ry="4" fill="%s" fill-opacity="0.15"/>' % (f(cx), INK))
        body.append('<polygon points="%s" fill="url(#cr)"%s/>' % (pts(crown), stroke("#F0AE00", 4)))
        body.append(rect(cx - 30, 80, 60, 12, 4, "#E09A00"))
        body.append(rect(cx - 30, 80, 60, 4, 2, WHITE, op(0.25)))
        for x, y, r, c in ((cx - 30, 53, 5, GOLD), (cx, top_y + 2, 5.5, GOLD), (cx + 30, 53, 5, GOLD)):
            body.append(circle(x, y, r, "#FFE07A", stroke("#E09A00", 2)))
        body.append(circle(cx, 72, 5, RED))
        body.append(circle(cx - 16, 76, 3.5, BLUE))
        body.append(circle(cx + 16, 76, 3.5, LIGHT_GREEN))
        body.append(circle(cx - 1.5, 70.5, 1.6, WHITE, op(0.8)))
    return svg(768, 170, body, defs, crop=MEDAL_CROP)


def round_button(cx, cy, r, top, bottom, lip, pressed, defs, gid):
    dy = 2 if pressed else 0
    defs.append(vgrad(gid, top, bottom))
    return [
        '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s" fill-opacity="0.10"/>' % (
            f(cx), f(cy + r - 2), f(r * 0.8), f(6), INK),
        circle(cx, cy + 4, r - 1, lip),
        circle(cx, cy + dy, r - 1, "url(#%s)" % gid),
        path("M %s %s A %s %s 0 0 1 %s %s Z" % (
            f(cx - r * 0.78), f(cy + dy - r * 0.22), f(r * 0.8), f(r * 0.8), f(cx + r * 0.78),
            f(cy + dy - r * 0.22)), WHITE, op(0.08 if pressed else 0.16)),
    ]


def category_play(pressed):
    defs = []
    cx, cy, r = 693, 83, 44
    body = round_button(cx, cy, r, "#86B80A" if pressed else "#A8D81A",
                        "#5E8C00" if pressed else "#86B800", "#4A6E00", pressed, defs, "p")
    dy = 2 if pressed else 0
    body.append('<polygon points="%s" fill="%s"%s/>' % (pts(
        [(cx - 11, cy + dy - 19), (cx - 11, cy + dy + 19), (cx + 20, cy + dy)]), WHITE,
        stroke(WHITE, 7)))
    return svg(768, 170, body, defs)


def category_unlock(pressed):
    defs = []
    cx, cy, r = 693, 83, 44
    body = round_button(cx, cy, r, "#1A9CCB" if pressed else "#3DBAE8",
                        "#007CA8" if pressed else "#0099CC", "#006486", pressed, defs, "u")
    dy = 2 if pressed else 0
    lx, ly = cx - 5, cy + dy + 2
    body += padlock_solid(lx, ly, 30, WHITE, "#0A8CBB" if pressed else "#1DA6D8")
    # the plus badge
    px, py = cx + 17, cy + dy - 16
    body.append(circle(px, py, 12, LIGHT_GREEN, stroke(WHITE, 3)))
    body.append(path("M %s %s H %s M %s %s V %s" % (f(px - 6), f(py), f(px + 6), f(px), f(py - 6),
                                                   f(py + 6)), "none", stroke(WHITE, 3.5)))
    return svg(768, 170, body, defs)


def padlock_solid(cx, cy, s, color, hole):
    bw, bh = s, s * 0.78
    bx, by = cx - bw / 2, cy - bh / 2 + s * 0.18
    sr = s * 0.3
    return [
        path("M %s %s V %s A %s %s 0 0 1 %s %s V %s" % (
            f(cx - sr), f(by + 2), f(by - s * 0.2), f(sr), f(sr), f(cx + sr), f(by - s * 0.2), f(by + 2)),
            "none", stroke(color, s * 0.16)),
        rect(bx, by, bw, bh, s * 0.16, color),
        circle(cx, by + bh * 0.42, s * 0.1, hole),
        path("M %s %s V %s" % (f(cx), f(by + bh * 0.45), f(by + bh * 0.72)), "none",
             stroke(hole, s * 0.1)),
    ]


# ---------------------------------------------------------------- difficulty

def diff_choice(selected):
    body = soft_shadow(90, 5, 600, 120, 26, dy=2, spread=4, strength=0.035)
    if selected:
        body.append(rect(92.5, 7.5, 595, 115, 23.5, PALE_BLUE, stroke(BLUE, 5)))
        cx, cy = 640, 65
        body.append(circle(cx, cy + 2, 30, DARK_BLUE, op(0.35)))
        body.append(circle(cx, cy, 30, BLUE))
        body.append(path("M %s %s L %s %s L %s %s" % (f(cx - 13), f(cy + 1), f(cx - 4), f(cy + 11),
                                                      f(cx + 14), f(cy - 10)), "none",
                         stroke(WHITE, 7)))
    else:
        body.append(rect(91.5, 6.5, 597, 117, 24.5, WHITE, stroke("#D6E2E7", 3)))
        body.append(circle(640, 65, 27, "none", stroke("#D6E2E7", 3)))
    return svg(780, 130, body)


# ---------------------------------------------------------------- rate prompt

def rate_panel():
    w, h = 600, 460
    defs = [vgrad("rs", "#FFCF3A", "#F0A800"), vgrad("hb", "#F0514E", "#D93431")]
    body = soft_shadow(8, 6, 584, 444, 30, dy=4, spread=6, strength=0.04)
    body.append(rect(8, 4, 584, 444, 30, WHITE))
    # pale header with the heart motif in a white disc straddling its edge
    body.append(rect(8, 4, 584, 106, 30, PALE_BLUE))
    body.append(rect(8, 80, 584, 30, 0, PALE_BLUE))
    body.append(circle(300, 96, 64, INK, op(0.06)))
    body.append(circle(300, 92, 62, WHITE))
    body.append(circle(300, 92, 50, "url(#hb)"))
    body.append(path(heart_d(300, 94, 54), WHITE))
    body.append(path("M 264 76 A 38 38 0 0 1 290 50", "none", stroke(WHITE, 5, opacity=0.35)))
    # five gold stars in an arc, the middle one highest
    for k in range(5):
        sx = 300 + (k - 2) * 88
        sy = 196 + (0, 10, 26)[abs(k - 2)]
        size = (31, 28, 26)[abs(k - 2)]
        body.append(star(sx, sy + 3, size, DEEP_GOLD))
        body.append(star(sx, sy, size, "url(#rs)"))
    # small sparkles in the header
    for x, y, sz, c in ((72, 46, 9, GOLD), (530, 60, 7, LIGHT_GREEN), (124, 84, 5, LIGHT_BLUE),
                        (484, 34, 5, GOLD), (178, 38, 4, LIGHT_GREEN), (420, 86, 4, LIGHT_BLUE)):
        body.append(star(x, y, sz, c, inner=0.4))
    return svg(w, h, body, defs)


# ---------------------------------------------------------------- info icons

INFO_COLORS = [
    ("#3DBAE8", "#0092C4"),  # categories
    ("#A8D81A", "#7FB000"),  # difficulty
    ("#3DBAE8", "#0092C4"),  # stopwatch
    ("#FFCF3A", "#EDA800"),  # points
    ("#FFCF3A", "#EDA800"),  # medal
    ("#A8D81A", "#7FB000"),  # star
    ("#3DBAE8", "#0092C4"),  # music
    ("#F0514E", "#D93431"),  # heart
    ("#3DBAE8", "#0092C4"),  # keyboard
]


def info_icon(i):
    top, bottom = INFO_COLORS[i]
    defs = [vgrad("ic", top, bottom)]
    cx, cy = 48, 46
    body = [
        '<ellipse cx="48" cy="88" rx="30" ry="4" fill="%s" fill-opacity="0.10"/>' % INK,
        circle(cx, cy + 3, 42, bottom),
        circle(cx, cy, 42, "url(#ic)"),
        path("M 14 38 A 36 36 0 0 1 82 38 Z", WHITE, op(0.13)),
    ]
    if i == 0:
        for dx in (-1, 1):
            for dy in (-1, 1):
                body.append(rect(cx + dx * 11 - 9, cy + dy * 11 - 9, 18, 18, 5, WHITE))
    elif i == 1:  # speedometer
        body.append(path("M 24 58 A 26 26 0 1 1 72 58", "none", stroke(WHITE, 7)))
        for k in range(5):
            a = math.radians(-180 + k * 45)
            x0, y0 = cx + 19 * math.cos(a), 48 + 19 * math.sin(a)
            x1, y1 = cx + 15 * math.cos(a), 48 + 15 * math.sin(a)
            body.append(path("M %s %s L %s %s" % (f(x0), f(y0), f(x1), f(y1)), "none",
                             stroke(WHITE, 3, opacity=0.8)))
        body.append(path("M %s %s L %s %s" % (f(cx), 50, f(cx + 12), 37), "none", stroke(WHITE, 5)))
        body.append(circle(cx, 50, 6, WHITE))
    elif i == 2:  # stopwatch
        body.append(circle(cx, cy + 4, 23, "none", stroke(WHITE, 6)))
        body.append(rect(cx - 7, cy - 28, 14, 7, 3, WHITE))
        body.append(path("M %s %s V %s" % (f(cx), f(cy - 22), f(cy - 17)), "none", stroke(WHITE, 5)))
        body.append(path("M %s %s L %s %s" % (f(cx + 17), f(cy - 16), f(cx + 22), f(cy - 21)), "none",
                         stroke(WHITE, 5)))
        body.append(path("M %s %s V %s L %s %s" % (f(cx), f(cy - 8), f(cy + 4), f(cx + 9), f(cy + 10)),
                         "none", stroke(WHITE, 5)))
    elif i == 3:  # coin
        body.append(circle(cx, cy + 2, 24, DEEP_GOLD))
        body.append(circle(cx, cy, 24, WHITE))
        body.append(circle(cx, cy, 17, "none", stroke("#F0B000", 3)))
        body.append(star(cx, cy, 11, "#F0B000", inner=0.45))
    elif i == 4:  # medal
        body.append('<polygon points="%s" fill="%s"/>' % (pts(
            [(cx - 16, cy - 28), (cx - 5, cy - 28), (cx + 7, cy - 4), (cx - 4, cy - 4)]), BLUE))
        body.append('<polygon points="%s" fill="%s"/>' % (pts(
            [(cx + 16, cy - 28), (cx + 5, cy - 28), (cx - 7, cy - 4), (cx + 4, cy - 4)]), LIGHT_BLUE))
        body.append(circle(cx, cy + 10, 18, WHITE))
        body.append(star(cx, cy + 10, 10, "#F0B000"))
    elif i == 5:  # star
        body.append(star(cx, cy + 2, 28, WHITE, inner=0.46))
    elif i == 6:  # music note
        body += [
            '<ellipse cx="%s" cy="%s" rx="10" ry="7.5" fill="%s" transform="rotate(-20 %s %s)"/>' % (
                f(cx - 12), f(cy + 17), WHITE, f(cx - 12), f(cy + 17)),
            '<ellipse cx="%s" cy="%s" rx="10" ry="7.5" fill="%s" transform="rotate(-20 %s %s)"/>' % (
                f(cx + 16), f(cy + 11), WHITE, f(cx + 16), f(cy + 11)),
            path("M %s %s V %s L %s %s V %s" % (f(cx - 3.5), f(cy + 16), f(cy - 14), f(cx + 24.5),
                                                 f(cy - 21), f(cy + 10)), "none",
                 stroke(WHITE, 5, cap="butt", join="round")),
            '<polygon points="%s" fill="%s"%s/>' % (pts(
                [(cx - 3.5, cy - 14), (cx + 24.5, cy - 21), (cx + 24.5, cy - 12), (cx - 3.5, cy - 5)]),
                WHITE, stroke(WHITE, 2)),
        ]
    elif i == 7:
        body.append(path(heart_d(cx, cy + 2, 50), WHITE))
    elif i == 8:  # keyboard
        body.append(rect(cx - 29, cy - 18, 58, 38, 7, "none", stroke(WHITE, 5)))
        for row, y in enumerate((cy - 8, cy + 1)):
            for k in range(5 - row):
                body.append(rect(cx - 21 + k * 9 + row * 4.5, y - 2.5, 6, 5, 1.5, WHITE))
        body.append(rect(cx - 13, cy + 8.5, 26, 5, 2, WHITE))
    return svg(96, 96, body, defs)


# ---------------------------------------------------------------- focus rings

# The keyboard's focus ring: a gold band between two white edges, GAP units
# outside the control's shape. Each ring fits one shape of control art; the
# game draws it over the control (runtime/game_art.cpp gives where).
RING_GAP, RING_BAND, RING_EDGE = 4, 5, 1.5
RING_MARGIN = RING_GAP + 2 * RING_EDGE + RING_BAND  # 12

# name: (width, height, corner radius) of the control's shape
FOCUS_RINGS = {
    "focus_large": (560, 88, 44),   # button_large, its lip included
    "focus_small": (260, 80, 40),   # button_small, its lip included
    "focus_start": (376, 96, 48),   # btn_start
    "focus_row": (720, 158, 22),    # a category row's card
    "focus_diff": (596, 116, 24),   # diff_choice
    "focus_icon": (68, 68, 34),     # the top bar's arrow and menu button
    "focus_tab": (160, 174, 30),    # the music panel's tabs, open to the right
}


def focus_ring(w, h, r):
    d = RING_GAP + RING_EDGE + RING_BAND / 2
    m = RING_MARGIN
    body = [rect(m - d, m - d, w + 2 * d, h + 2 * d, r + d, "none", stroke(WHITE, RING_BAND + 2 * RING_EDGE)),
            rect(m - d, m - d, w + 2 * d, h + 2 * d, r + d, "none", stroke(GOLD, RING_BAND))]
    return svg(w + 2 * m, h + 2 * m, body)


def focus_entry():
    """The ring of a menu entry lies inside it: the entries stand edge to edge."""
    d = RING_GAP + RING_EDGE + RING_BAND / 2
    body = [rect(d, d, 376 - 2 * d, 90 - 2 * d, 6, "none", stroke(WHITE, RING_BAND + 2 * RING_EDGE)),
            rect(d, d, 376 - 2 * d, 90 - 2 * d, 6, "none", stroke(GOLD, RING_BAND))]
    return svg(376, 90, body)


# ---------------------------------------------------------------- welcome panel

def skyline(base, color, opacity):
    """A small city silhouette of towers, one with a mast, one with a dome."""
    blocks = [(36, 40, 30), (70, 22, 52), (96, 30, 38), (130, 18, 70), (152, 26, 44),
              (182, 34, 58), (220, 20, 36), (414, 24, 40), (442, 18, 76), (464, 30, 50),
              (498, 22, 64), (524, 34, 42), (562, 26, 56), (592, 16, 34)]
    out = []
    for x, w, h in blocks:
        out.append(rect(x, base - h, w, h + 2, 3, color, op(opacity)))
    # a mast on the tallest tower, a dome
    out.append(rect(450, base - 96, 3, 22, 1.5, color, op(opacity)))
    out.append(path("M 130 %s A 9 9 0 0 1 148 %s Z" % (f(base - 70), f(base - 70)), color, op(opacity)))
    return out


def palm(x, base, h, color, opacity):
    out = [path("M %s %s Q %s %s %s %s" % (f(x), f(base), f(x - 4), f(base - h * 0.6), f(x + 4),
                                           f(base - h)), "none",
                stroke(color, 4, opacity=opacity))]
    tx, ty = x + 4, base - h
    for ang, ln in ((-160, 20), (-120, 17), (-60, 17), (-20, 20), (-90, 13)):
        a = math.radians(ang)
        ex, ey = tx + ln * math.cos(a), ty + ln * math.sin(a) * 0.7 + 6
        mx, my = tx + ln * 0.5 * math.cos(a), ty + ln * 0.5 * math.sin(a) - 5
        out.append(path("M %s %s Q %s %s %s %s" % (f(tx), f(ty), f(mx), f(my), f(ex), f(ey)),
                        "none", stroke(color, 3.5, opacity=opacity)))
    return out


def mode_welcome():
    w, h = 640, 420
    defs = [vgrad("bubble", LIGHT_BLUE, "#0088BB"), vgrad("card", "#EEFAFF", PALE_BLUE)]
    body = [rect(0, 0, w, h, 36, "url(#card)")]
    body.append(rect(1, 1, w - 2, h - 2, 35, "none", stroke("#CDEEFB", 2)))
    # city silhouette low behind the emblem, ending at the text band
    base = 290
    body += skyline(base, "#BFE6F5", 1.0)
    body += palm(300 - 130, base, 50, "#9DD4EA", 1.0)
    body += palm(300 + 160, base, 44, "#9DD4EA", 1.0)
    body.append(rect(24, base, w - 48, 4, 2, "#BFE6F5"))
    # green-white-green bunting across the top
    body.append(path("M 24 26 Q 160 66 320 38 Q 480 66 616 26", "none", stroke("#87ACBA", 2.5)))
    flags = []
    for k in range(13):
        t = (k + 0.5) / 13
        # sample both arcs of the string
        if t < 0.5:
            u = t / 0.5
            x = (1 - u) ** 2 * 24 + 2 * (1 - u) * u * 160 + u ** 2 * 320
            y = (1 - u) ** 2 * 26 + 2 * (1 - u) * u * 66 + u ** 2 * 38
        else:
            u = (t - 0.5) / 0.5
            x = (1 - u) ** 2 * 320 + 2 * (1 - u) * u * 480 + u ** 2 * 616
            y = (1 - u) ** 2 * 38 + 2 * (1 - u) * u * 66 + u ** 2 * 26
        color = NAIJA_GREEN if k % 3 != 1 else WHITE
        flags.append('<polygon points="%s" fill="%s"%s/>' % (pts(
            [(x - 12, y - 1), (x + 12, y - 1), (x, y + 24)]), color,
            stroke("#D6E2E7" if color == WHITE else color, 1.5)))
    # the middle of the string stays clear for the emblem
    body += [fl for k, fl in enumerate(flags) if k not in (5, 6, 7)]
    # the emblem
    body += emblem(320 - 280 * 0.44, 54, 0.44)
    # confetti
    conf = [(120, 120, 0, NAIJA_GREEN), (150, 170, 30, LIGHT_GREEN), (96, 210, -20, GOLD),
            (520, 120, 20, NAIJA_GREEN), (490, 175, -30, BLUE), (548, 214, 40, LIGHT_GREEN),
            (196, 108, 60, BLUE), (444, 100, -50, GOLD), (70, 160, 45, LIGHT_BLUE),
            (574, 158, -15, GOLD)]
    for x, y, rot, c in conf:
        body.append(rect(x - 7, y - 3.5, 14, 7, 2, c, ' transform="rotate(%s %s %s)"' % (f(rot), f(x), f(y))))
    for x, y, c in ((232, 150, NAIJA_GREEN), (404, 224, GOLD), (132, 76, LIGHT_GREEN), (508, 74, BLUE)):
        body.append(circle(x, y, 5, c))
    return svg(w, h, body, defs)


# ---------------------------------------------------------------- output

def all_files():
    files = {}
    for p in (0, 1):
        files["back_arrow_%d.svg" % p] = back_arrow(p)
        files["menu_button_%d.svg" % p] = menu_button(p)
        files["menu_entry_%d.svg" % p] = menu_entry(p)
        files["button_large_%d.svg" % p] = button_large(p)
        files["button_small_%d.svg" % p] = button_small(p)
        files["category_play_%d.svg" % p] = category_play(p)
        files["category_unlock_%d.svg" % p] = category_unlock(p)
        files["diff_choice_%d.svg" % p] = diff_choice(p)
        files["btn_start_%d.svg" % p] = btn_start(p)
    files["logo_big.svg"] = logo_big()
    files["social_tab.svg"] = social_tab()
    files["player_play.svg"] = player_tab("play")
    files["player_stop.svg"] = player_tab("stop")
    files["player_switch.svg"] = player_tab("switch")
    for s in range(3):
        files["category_row_%d.svg" % s] = category_row(s)
    for i in range(8):
        files["category_icons_%d.svg" % i] = category_icon(i)
    for i in range(9):
        files["info_icons_%d.svg" % i] = info_icon(i)
    for name, (w, h, r) in FOCUS_RINGS.items():
        files[name + ".svg"] = focus_ring(w, h, r)
    files["focus_entry.svg"] = focus_entry()
    for i in range(5):
        files["category_medals_%d.svg" % i] = category_medal(i)
    files["rate_panel.svg"] = rate_panel()
    files["mode_welcome.svg"] = mode_welcome()
    return files


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "content", "art")
    os.makedirs(out, exist_ok=True)
    for name, text in sorted(all_files().items()):
        with open(os.path.join(out, name), "w") as fh:
            fh.write(text)
    print("wrote %d files to %s" % (len(all_files()), os.path.normpath(out)))


if __name__ == "__main__":
    main()
