#!/usr/bin/env python3
"""Draws the tool bar glyphs and the application icon as indexed PNGs.

Only the standard library is used so the pictures can be regenerated on any
build machine. Output is byte-for-byte reproducible: no timestamps or other
varying chunks are written.
"""
import math
import os
import struct
import zlib

SIZE = 32


class Canvas:
    """A palette image: every pixel holds an index into `colours`."""

    def __init__(self, colours, size=SIZE):
        # Index 0 is always fully transparent so an untouched pixel is background.
        self.names = ["clear"] + list(colours)
        self.rgba = [(0, 0, 0, 0)] + list(colours.values())
        self.size = size
        self.px = [[0] * size for _ in range(size)]

    def dot(self, x, y, c):
        if 0 <= x < self.size and 0 <= y < self.size:
            self.px[y][x] = self.names.index(c)

    def rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.dot(x, y, c)

    def line(self, x0, y0, x1, y1, c):
        # Bresenham keeps 1 px lines crisp at this size.
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.dot(x0, y0, c)
            if (x0, y0) == (x1, y1):
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def ellipse(self, cx, cy, rx, ry, c):
        for y in range(self.size):
            for x in range(self.size):
                if ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0:
                    self.dot(x, y, c)

    def polygon(self, pts, c, outline=None):
        n = len(pts)
        for y in range(self.size):
            for x in range(self.size):
                inside = False
                for i in range(n):
                    (ax, ay), (bx, by) = pts[i], pts[(i + 1) % n]
                    if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                        inside = not inside
                if inside:
                    self.dot(x, y, c)
        if outline:
            for i in range(n):
                self.line(*pts[i], *pts[(i + 1) % n], outline)

    def arc(self, cx, cy, rx, ry, a0, a1, c, width=1):
        # Sampled densely, then stamped as small squares to get the width.
        steps = 200
        for i in range(steps + 1):
            a = math.radians(a0 + (a1 - a0) * i / steps)
            x = round(cx + rx * math.cos(a))
            y = round(cy + ry * math.sin(a))
            self.rect(x, y, x + width - 1, y + width - 1, c)

    def save(self, path):
        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        raw = b"".join(b"\x00" + bytes(row) for row in self.px)
        png = b"\x89PNG\r\n\x1a\n"
        png += chunk(b"IHDR", struct.pack(">IIBBBBB", self.size, self.size, 8, 3, 0, 0, 0))
        png += chunk(b"PLTE", b"".join(bytes(c[:3]) for c in self.rgba))
        png += chunk(b"tRNS", bytes(c[3] for c in self.rgba))
        png += chunk(b"IDAT", zlib.compress(raw, 9))
        png += chunk(b"IEND", b"")
        with open(path, "wb") as f:
            f.write(png)


def draw_open():
    cv = Canvas({
        "red": (214, 40, 40, 255), "red_dark": (130, 20, 20, 255),
        "green": (46, 170, 60, 255), "green_dark": (20, 100, 30, 255),
        "back": (214, 160, 40, 255), "front": (250, 210, 80, 255),
        "edge": (120, 78, 16, 255), "inside": (170, 120, 30, 255),
        "arrow": (30, 70, 170, 255),
    })
    # Corner marks: where the raw data comes from (red) and where it goes (green).
    cv.polygon([(0, 0), (8, 0), (0, 8)], "red", "red_dark")
    cv.polygon([(31, 31), (23, 31), (31, 23)], "green", "green_dark")
    # Folder back with its tab, then the darker inside, then the open front flap.
    cv.polygon([(1, 13), (7, 13), (9, 15), (19, 15), (19, 29), (1, 29)], "back", "edge")
    cv.rect(2, 17, 18, 18, "inside")
    cv.polygon([(5, 19), (23, 19), (19, 29), (1, 29)], "front", "edge")
    # Curved arrow sweeping from the red corner over to the green one.
    cv.arc(9, 20, 17, 16, -100, 0, "arrow", width=2)
    cv.polygon([(23, 19), (29, 19), (26, 23)], "arrow", "arrow")
    return cv


def draw_exit():
    cv = Canvas({
        "sky_hi": (70, 130, 210, 255), "sky_mid": (110, 165, 230, 255),
        "sky_lo": (170, 205, 240, 255), "sun": (255, 210, 40, 255),
        "sand": (225, 190, 120, 255), "sand_dark": (190, 150, 85, 255),
        "cactus": (50, 150, 60, 255), "cactus_dark": (25, 90, 35, 255),
        "hat": (200, 150, 60, 255), "hat_dark": (120, 80, 25, 255),
        "poncho": (190, 50, 40, 255), "poncho_dark": (110, 25, 20, 255),
        "skin": (150, 95, 60, 255), "trousers": (240, 235, 220, 255),
        "stripe": (250, 200, 50, 255),
    })
    cv.rect(0, 0, 31, 7, "sky_hi")
    cv.rect(0, 8, 31, 15, "sky_mid")
    cv.rect(0, 16, 31, 22, "sky_lo")
    cv.ellipse(26, 5, 3.6, 3.6, "sun")
    cv.rect(0, 23, 31, 31, "sand")
    for x, y in [(2, 27), (14, 29), (27, 28), (6, 30), (22, 30), (18, 26)]:
        cv.rect(x, y, x + 1, y, "sand_dark")
    # Cactus: trunk plus two raised arms, drawn outline first then filled.
    for x0, y0, x1, y1 in [(6, 6, 11, 26), (1, 10, 5, 19), (2, 16, 8, 19),
                           (12, 8, 16, 16), (10, 13, 15, 16)]:
        cv.rect(x0, y0, x1, y1, "cactus_dark")
    for x0, y0, x1, y1 in [(7, 7, 10, 26), (2, 11, 4, 18), (3, 17, 7, 18),
                           (13, 9, 15, 15), (11, 14, 14, 15)]:
        cv.rect(x0, y0, x1, y1, "cactus")
    for x, y in [(6, 6), (11, 6), (1, 10), (5, 10), (12, 8), (16, 8)]:
        cv.dot(x, y, "sky_hi" if y < 8 else "sky_mid")
    cv.line(8, 9, 8, 24, "cactus_dark")
    # Seated figure seen from the front: poncho, crossed legs, face in the hat's shade.
    cv.ellipse(22, 27, 8, 1.6, "sand_dark")
    cv.ellipse(22, 25.5, 6.5, 1.8, "trousers")
    cv.polygon([(20, 17), (24, 17), (28, 25), (16, 25)], "poncho", "poncho_dark")
    cv.line(18, 21, 26, 21, "stripe")
    cv.rect(21, 16, 23, 17, "skin")
    cv.ellipse(22, 11.5, 3, 3.2, "hat")
    cv.ellipse(22, 14.3, 7.6, 1.4, "hat")
    cv.line(19, 13, 25, 13, "hat_dark")
    cv.line(15, 15, 29, 15, "hat_dark")
    return cv


def draw_icon():
    cv = Canvas({
        "frame": (40, 50, 60, 255), "sky": (150, 200, 235, 255),
        "low": (60, 140, 60, 255), "mid": (140, 170, 70, 255),
        "high": (170, 125, 70, 255), "top": (120, 80, 45, 255),
        "snow": (245, 245, 240, 255), "contour": (50, 45, 35, 255),
        "dot_sky": (70, 110, 160, 255), "dot_land": (255, 255, 255, 255),
    })
    cv.rect(1, 1, 30, 30, "sky")
    ridge = [(1, 30), (1, 21), (5, 16), (11, 4), (16, 13), (18, 12), (23, 8),
             (30, 18), (30, 30)]
    cv.polygon(ridge, "low")
    # Elevation bands, coloured by height like a tinted relief map.
    bands = [(25, "mid"), (19, "high"), (13, "top"), (9, "snow")]
    for y in range(1, 31):
        for x in range(1, 31):
            if cv.px[y][x] == cv.names.index("low"):
                for limit, c in bands:
                    if y < limit:
                        cv.dot(x, y, c)
    for i in range(len(ridge) - 1):
        cv.line(*ridge[i], *ridge[i + 1], "contour")
    # The regular sample grid the relief is turned into.
    for y in range(3, 31, 5):
        for x in range(3, 31, 5):
            on_sky = cv.px[y][x] == cv.names.index("sky")
            cv.dot(x, y, "dot_sky" if on_sky else "dot_land")
    # Rounded tile border.
    cv.line(2, 0, 29, 0, "frame"); cv.line(2, 31, 29, 31, "frame")
    cv.line(0, 2, 0, 29, "frame"); cv.line(31, 2, 31, 29, "frame")
    for x, y in [(1, 1), (30, 1), (1, 30), (30, 30)]:
        cv.dot(x, y, "frame")
    return cv


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    for name, draw in [("open.png", draw_open), ("exit.png", draw_exit),
                       ("tarnelo.png", draw_icon)]:
        draw().save(os.path.join(here, name))
