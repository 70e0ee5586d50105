#!/usr/bin/python3
"""Draws the floor's pictures (the sizes, and which are opaque, are what count)
and copies in its fonts: make_assets.py OUT_DIR"""
import os
import random
import shutil
import sys

from PIL import Image, ImageDraw, ImageFilter

FONTS = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF"


def rgba(hex_colour):
    h = hex_colour.lstrip("#")
    return tuple(int(h[i:i + 2], 16) for i in range(0, len(h), 2)) + ((255,) if len(h) == 6 else ())


def gradient(w, h, top, bottom, mode):
    a, b = rgba(top), rgba(bottom)
    img = Image.new("RGBA", (w, h))
    px = img.load()
    for y in range(h):
        t = y / max(1, h - 1)
        c = tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(4))
        for x in range(w):
            px[x, y] = c
    return img.convert(mode)


def shape(w, h, draw):
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    draw(ImageDraw.Draw(img))
    return img


def circle(d, cx, cy, r, fill):
    d.ellipse((cx - r, cy - r, cx + r, cy + r), fill=fill)


def plasma(w, h, seed):
    rng = random.Random(seed)
    small = Image.new("RGB", (w // 12, h // 12))
    small.putdata([(rng.randrange(256), rng.randrange(256), rng.randrange(256))
                   for _ in range(small.width * small.height)])
    return small.resize((w, h), Image.BICUBIC).filter(ImageFilter.GaussianBlur(2))


def main(out):
    os.makedirs(out, exist_ok=True)
    pics = {
        "bg.png": gradient(768, 1280, "#1b2a6b", "#5a2d82", "RGB"),  # opaque background
        "topbar.png": gradient(768, 110, "#ffffffd0", "#ffffff60", "RGBA"),
        "picture.png": plasma(396, 300, 7),  # an opaque photo-like picture
        "letter.png": shape(64, 64, lambda d: circle(d, 32, 32, 30, rgba("#ffffffe0"))),
        "heart.png": shape(64, 64, lambda d: (circle(d, 20, 22, 16, rgba("#ff3366")),
                                              circle(d, 44, 22, 16, rgba("#ff3366")),
                                              d.polygon([(5, 28), (59, 28), (32, 60)], fill=rgba("#ff3366")))),
        "coin.png": shape(64, 64, lambda d: (circle(d, 32, 32, 29, rgba("#ffd700")),
                                             circle(d, 32, 32, 18, rgba("#c9a000")))),
        "timer.png": shape(128, 128, lambda d: d.arc((8, 8, 120, 120), -90, 200, fill=rgba("#ffffff"), width=10)),
        "dot.png": shape(32, 32, lambda d: circle(d, 16, 16, 13, rgba("#ffffffa0"))),
        "logo.png": shape(240, 80, lambda d: (d.rounded_rectangle((0, 0, 239, 79), 20, fill=rgba("#ffffff")),
                                              d.rectangle((20, 30, 220, 50), fill=rgba("#1b2a6b")))),
        "banner.png": gradient(700, 90, "#00000080", "#00000020", "RGBA"),
        "nav.png": shape(56, 56, lambda d: d.polygon([(8, 28), (40, 6), (40, 50)], fill=rgba("#ffffffc0"))),
    }
    for i, col in enumerate(["#e94f37c0", "#3f88c5c0", "#44bba4c0", "#f6ae2dc0"]):
        pics["button%d.png" % i] = shape(600, 100, lambda d, c=col: d.rounded_rectangle((0, 0, 599, 99), 40, fill=rgba(c)))
    for name, img in pics.items():
        img.save(os.path.join(out, name))
    for face in ("Regular", "Medium", "Bold"):
        shutil.copy(os.path.join(FONTS, "Roboto-%s.ttf" % face), out)


if __name__ == "__main__":
    main(sys.argv[1])
