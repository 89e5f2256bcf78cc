#!/usr/bin/env python3
"""Draws the images of the user interface and writes them as PNG files into
resources/layouts/images (the package root's images/ folder): the title-bar
background, the seven title-bar buttons (normal and hot), the logo and the eight
frames of the loading animation. Everything is drawn here from simple shapes; run
it again after a change and commit the PNG files it writes."""

import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "layouts", "images")
SS = 4  # supersampling per axis


def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a) in 0..255 floats, sampled SS*SS times per pixel."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SS):
                for sx in range(SS):
                    r, g, b, a = pixel(x + (sx + 0.5) / SS, y + (sy + 0.5) / SS)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = SS * SS
            alpha = acc[3] / n
            if alpha > 0:
                rgb = [c / acc[3] for c in acc[:3]]
            else:
                rgb = [0, 0, 0]
            rows += bytes(max(0, min(255, int(round(v)))) for v in rgb + [alpha])

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


WHITE = (255, 255, 255)
CLEAR = (0, 0, 0, 0)


def seg_dist(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy or 1)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def glyph(kind):
    """A predicate (x, y) -> inside for a 26x26 button glyph."""
    c = 13.0
    if kind == "close":
        return lambda x, y: min(seg_dist(x, y, 8, 8, 18, 18), seg_dist(x, y, 18, 8, 8, 18)) < 1.2
    if kind == "minimize":
        return lambda x, y: seg_dist(x, y, 8, 17, 18, 17) < 1.2
    if kind == "about":
        return lambda x, y: math.hypot(x - c, y - 8.5) < 1.6 or seg_dist(x, y, c, 12, c, 19) < 1.3
    if kind == "language":
        def lang(x, y):
            r = math.hypot(x - c, y - c)
            ring = abs(r - 7) < 0.9
            meridian = abs(math.hypot((x - c) * 2.2, y - c) - 7) < 1.4 and r < 7
            equator = abs(y - c) < 0.7 and r < 7
            return ring or meridian or equator
        return lang
    if kind == "device_list":
        return lambda x, y: any(seg_dist(x, y, 7, yy, 19, yy) < 0.9 for yy in (8, 13, 18))
    if kind == "driver_packages":
        def box(x, y):
            edge = (abs(x - 7) < 0.9 or abs(x - 19) < 0.9) and 9 <= y <= 19 or \
                   (abs(y - 9) < 0.9 or abs(y - 19) < 0.9) and 7 <= x <= 19
            lid = seg_dist(x, y, 7, 9, 10, 6) < 0.9 or seg_dist(x, y, 19, 9, 16, 6) < 0.9 or \
                  seg_dist(x, y, 10, 6, 16, 6) < 0.9
            return edge or lid or seg_dist(x, y, 13, 9, 13, 13) < 0.9
        return box
    if kind == "control_panel":
        return lambda x, y: any(abs(x - cx) < 2.4 and abs(y - cy) < 2.4
                                for cx in (9.5, 16.5) for cy in (9.5, 16.5))
    raise ValueError(kind)


def button(kind, hot):
    inside = glyph(kind)
    hot_colour = (232, 72, 72) if kind == "close" else (90, 140, 205)

    def pixel(x, y):
        if inside(x, y):
            return WHITE + (255,)
        if hot and math.hypot(x - 13, y - 13) < 12.5:
            return hot_colour + (255,)
        return CLEAR
    return pixel


def title_bar(x, y):
    t = y / 60.0
    top, bottom = (58, 124, 201), (35, 96, 170)
    return tuple(a + (b - a) * t for a, b in zip(top, bottom)) + (255,)


def logo(x, y):
    """A label printer seen from the front, with a label coming out (100x60)."""
    body = 18 <= x <= 82 and 18 <= y <= 52 and not (24 <= x <= 76 and 24 <= y <= 29)
    label = 30 <= x <= 70 and 4 <= y <= 20
    lines = label and any(abs(y - ly) < 1.0 and 35 <= x <= 65 for ly in (9, 14))
    led = math.hypot(x - 74, y - 44) < 2.5
    if led:
        return (120, 220, 120, 255)
    if lines:
        return (45, 108, 181, 255)
    if label:
        return (255, 255, 255, 255)
    if body:
        return (235, 242, 250, 255)
    return CLEAR


def loading(frame):
    """Eight dots on a circle; the lead dot moves one place per frame."""
    def pixel(x, y):
        for i in range(8):
            a = 2 * math.pi * i / 8 - math.pi / 2
            cx, cy = 16 + 11 * math.cos(a), 16 + 11 * math.sin(a)
            if math.hypot(x - cx, y - cy) < 3.0:
                age = (frame - i) % 8
                shade = 255 - age * 26
                return (45, 108, 181, shade)
        return CLEAR
    return pixel


def main():
    write_png(os.path.join(OUT, "title_bar.png"), 4, 60, title_bar)
    for kind in ("control_panel", "driver_packages", "device_list", "language", "about", "minimize", "close"):
        write_png(os.path.join(OUT, "title_%s.png" % kind), 26, 26, button(kind, False))
        write_png(os.path.join(OUT, "title_%s_hot.png" % kind), 26, 26, button(kind, True))
    write_png(os.path.join(OUT, "logo.png"), 100, 60, logo)
    for frame in range(8):
        write_png(os.path.join(OUT, "Loading", "%d.png" % (frame + 1)), 32, 32, loading(frame))


if __name__ == "__main__":
    main()
