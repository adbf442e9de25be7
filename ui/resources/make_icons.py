#!/usr/bin/env python3
"""Writes the application icon at the sizes desktop menus ask for.

The icon is drawn once, at 32 pixels, by make_pictures.py; every size here is
that drawing resampled by area (each output pixel the coverage-weighted mean
of the pixels under it, in premultiplied alpha so transparent pixels lend no
colour). Whole multiples of 32 thus stay crisp pixel for pixel. Run it again
after changing the icon; the output is byte-for-byte reproducible.
"""
import os
import struct
import zlib

from make_pictures import SIZE, draw_icon

# The hicolor sizes menus, panels and launchers look for.
SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


def coverage(n):
    """For each of n output pixels, the (source pixel, weight) pairs under it."""
    scale = SIZE / n
    spans = []
    for i in range(n):
        lo, hi = i * scale, (i + 1) * scale
        span = []
        for s in range(int(lo), min(SIZE, int(hi) + 1)):
            w = min(hi, s + 1) - max(lo, s)
            if w > 1e-12:
                span.append((s, w))
        spans.append(span)
    return spans


def resample(cv, n):
    rgba = [[cv.rgba[i] for i in row] for row in cv.px]
    spans = coverage(n)
    out = []
    for ys in spans:
        row = []
        for xs in spans:
            area = sum(wy for _, wy in ys) * sum(wx for _, wx in xs)
            acc = [0.0, 0.0, 0.0, 0.0]
            for y, wy in ys:
                for x, wx in xs:
                    r, g, b, a = rgba[y][x]
                    w = wx * wy * a
                    acc[0] += r * w
                    acc[1] += g * w
                    acc[2] += b * w
                    acc[3] += w
            alpha = acc[3] / area
            if acc[3] == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(round(c / acc[3]) for c in acc[:3]) + (round(alpha),))
        out.append(row)
    return out


def save_rgba(pixels, path):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    n = len(pixels)
    raw = b"".join(b"\x00" + b"".join(bytes(p) for p in row) for row in pixels)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", n, n, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "icons")
    os.makedirs(here, exist_ok=True)
    icon = draw_icon()
    for n in SIZES:
        save_rgba(resample(icon, n), os.path.join(here, f"tarnelo-{n}.png"))
