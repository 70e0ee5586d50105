#!/usr/bin/env python3
"""Counts the pixels of a window's screenshot that have an icon's colour (channels
far apart, as the blues, reds, greens and golds of the game's badges are,
while its cards, lines and words are white, grey or slate) inside a box of the
768 x 1280 design space, letterboxed into the picture as the window shows it.

Prints the count and the box round those pixels in design units
(x0 y0 x1 y1; all 0 when there are none).

    icon_pixels.py SHOT.png X0 Y0 X1 Y1
"""
import struct
import sys
import zlib


def rows(path):
    data = open(path, "rb").read()
    pos, idat = 8, b""
    while pos < len(data):
        size, tag = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + size]
        if tag == b"IHDR":
            w, h, _depth, kind = struct.unpack(">IIBB", body[:10])
        elif tag == b"IDAT":
            idat += body
        pos += 12 + size
    bpp = {2: 3, 6: 4}[kind]
    raw, stride, prev = zlib.decompress(idat), w * bpp, bytearray(w * bpp)
    out = []
    for y in range(h):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            p = a + b - c
            paeth = a if abs(p - a) <= min(abs(p - b), abs(p - c)) else b if abs(p - b) <= abs(p - c) else c
            line[i] = (line[i] + (0, a, b, (a + b) // 2, paeth)[f]) & 255
        out.append([tuple(line[x:x + 3]) for x in range(0, stride, bpp)])
        prev = line
    return w, h, out


def main():
    path, box = sys.argv[1], [float(v) for v in sys.argv[2:6]]
    w, h, pixels = rows(path)
    s = min(w / 768, h / 1280)
    ox, oy = (w - 768 * s) / 2, (h - 1280 * s) / 2
    found = []
    for py in range(int(oy + box[1] * s), min(h, int(oy + box[3] * s))):
        for px in range(int(ox + box[0] * s), min(w, int(ox + box[2] * s))):
            r, g, b = pixels[py][px]
            if max(r, g, b) - min(r, g, b) > 100:
                found.append(((px - ox) / s, (py - oy) / s))
    if not found:
        print(0, 0, 0, 0, 0)
        return
    xs, ys = [p[0] for p in found], [p[1] for p in found]
    print(len(found), int(min(xs)), int(min(ys)), int(max(xs)) + 1, int(max(ys)) + 1)


if __name__ == "__main__":
    main()
