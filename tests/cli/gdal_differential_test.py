#!/usr/bin/python3
"""Generated raw DEMs that describe themselves, converted with no option and
read by GDAL: both readings must agree.

Usage: gdal_differential_test.py TARNELO_CONVERT [--seed N] [--keep DIR]
                                  [--jobs N] [--examples N]

For each format a fixed seed makes at least 100 small valid files (ESRI
BIL/BIP/BSQ with their header, GridFloat, ENVI, rasters placed by a world
file, SRTM tiles under many names). Each is converted by tarnelo-convert
with nothing but its path (-o keeps the outputs apart; a file that gives no
place gets --cellsize 1, as it cannot be converted without one; tiles whose
georeference alone is checked go several to a run, with -O), and GDAL
opens the same input by its plain name. Compared: the frame, every
cell (integers exactly, floats as printed at the decimals our grid holds),
which cells are voids, the lower-left corner and cell size, and the
coordinate system. A disagreement is GDAL's own fault only where the table
GDAL_FAULTS below says so with its reason; every other one is ours, and
the run then fails. Then a seeded choice of them is packed, with every file
beside it, into a zip or a tar.gz and converted through the archive: the
grid and .prj must be the loose file's byte for byte.

Needs Debian's python3-gdal (the pyenv python3 on PATH has no osgeo).
"""

import argparse
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
from array import array
from concurrent.futures import ThreadPoolExecutor
from fractions import Fraction
import random

try:
    from osgeo import gdal, osr
except ImportError:
    sys.exit("%s: no osgeo module in %s; Debian's python3-gdal has it (scripts/test installs it)"
             % (os.path.basename(sys.argv[0]), sys.executable))

gdal.UseExceptions()
osr.UseExceptions()
# No .aux.xml beside the inputs, and GDAL's warnings (an unknown ENVI datum)
# stay out of the report: what GDAL reads is what counts.
gdal.SetConfigOption("GDAL_PAM_ENABLED", "NO")
gdal.PushErrorHandler("CPLQuietErrorHandler")

CASES_PER_FORMAT = 100
SRTM_NAMES = 100
SRTM_CELL_CHECKS = 2
SRTM_BATCHES = 10
CONVERT_TIMEOUT = 120  # seconds, for one conversion even under AddressSanitizer
EXAMPLES_PER_KIND = 3

# ----------------------------------------------------------------------------
# Sample types: struct code, bytes, float or not, range.
TYPES = {
    "u8": ("B", 1, False, 0, 255),
    "i8": ("b", 1, False, -128, 127),
    "u16": ("H", 2, False, 0, 65535),
    "i16": ("h", 2, False, -32768, 32767),
    "u32": ("I", 4, False, 0, 4294967295),
    "i32": ("i", 4, False, -2147483648, 2147483647),
    "f32": ("f", 4, True, None, None),
    "f64": ("d", 8, True, None, None),
}
FLT_MAX = struct.unpack("<f", struct.pack("<I", 0x7F7FFFFF))[0]


def f32(value):
    return struct.unpack("<f", struct.pack("<f", value))[0]


def random_sample(rng, type_name):
    _, _, is_float, low, high = TYPES[type_name]
    r = rng.random()
    if is_float:
        if r < 0.6:
            v = round(rng.uniform(-500, 9000), rng.choice([0, 1, 2, 3, 6, 9, 17]))
        elif r < 0.75:
            v = rng.uniform(-1, 1) * 10.0 ** rng.randint(-12, 12)
        elif r < 0.8:
            v = rng.choice([-0.0, 1e-40, -1e-39, 2.0 ** -149, 0.5, -0.25, 1e30, -3e38,
                            FLT_MAX, -FLT_MAX, 16777217.0, 0.1])
            if type_name == "f64":
                v = rng.choice([v, 1e300, -1.7976931348623157e308, 5e-324, 2.0 ** 53 + 1])
        elif r < 0.85:
            v = math.nan  # a void whatever the no-data value
        else:
            v = rng.uniform(-1e6, 1e6)
        return f32(v) if type_name == "f32" else v
    if r < 0.7:
        return rng.randint(max(low, -500), min(high, 9000))
    if r < 0.9:
        return rng.randint(low, high)
    return rng.choice([low, high, low + 1, high - 1, 0])


def frame(rng):
    """Lines and columns of a small raster. Never a single sample: GDAL
    tries no driver on a file of under 2 bytes, so a 1 x 1 raster of bytes
    could not be compared."""
    rows, cols = rng.randint(1, 40), rng.randint(1, 40)
    return (rows, 2) if rows * cols == 1 else (rows, cols)


def pack(type_name, values, big_endian):
    code = TYPES[type_name][0]
    return struct.pack((">" if big_endian else "<") + code * len(values), *values)


def interleaved(type_name, bands, rows, cols, layout, big):
    """The bands' samples laid out band after band (BSQ), line by line (BIL) or
    sample by sample (BIP), in any letter case."""
    layout = layout.lower()
    if layout == "bsq":
        return b"".join(pack(type_name, band, big) for band in bands)
    if layout == "bil":
        return b"".join(pack(type_name, band[r * cols:(r + 1) * cols], big)
                        for r in range(rows) for band in bands)
    return pack(type_name, [bands[b][i] for i in range(rows * cols) for b in range(len(bands))], big)


def junk(rng, count):
    return rng.randbytes(count)


# Void values as files give them: (text in the header, value the samples hold).
def nodata_choices(type_name):
    return {
        "u8": [("0", 0), ("255", 255), ("255.0", 255)],
        "i8": [("-128", -128), ("-1", -1), ("127", 127), ("0", 0)],
        "u16": [("0", 0), ("65535", 65535)],
        "i16": [("-32768", -32768), ("-9999", -9999), ("-9999.0", -9999), ("32767", 32767)],
        "u32": [("0", 0), ("4294967295", 4294967295), ("65535", 65535)],
        "i32": [("-9999", -9999), ("-2147483648", -2147483648), ("2147483647", 2147483647),
                ("-1e4", -10000)],
        "f32": [("-9999", -9999.0), ("-9999.0", -9999.0), ("-3.4028234664e+38", -FLT_MAX),
                ("-3.4028234664e+038", -FLT_MAX), ("0", 0.0), ("1e30", f32(1e30)), ("-32768", -32768.0)],
        "f64": [("-9999", -9999.0), ("-1.7976931348623157e+308", -1.7976931348623157e308),
                ("1e20", 1e20), ("-0.5", -0.5)],
    }[type_name]


def negative_nodata_choices(type_name):
    return [c for c in nodata_choices(type_name) if c[1] < 0]


def make_samples(rng, type_name, count, void):
    """`count` samples, a tenth of them the void value when one is planted."""
    values = [random_sample(rng, type_name) for _ in range(count)]
    if void is not None and rng.random() < 0.8:
        for i in range(count):
            if rng.random() < 0.12:
                values[i] = void
    return values


# ----------------------------------------------------------------------------
# Numbers as header files write them. Each returns (text, value as read).

def number_text(rng, value, style=None):
    style = style or rng.choice(["repr", "repr", "fixed", "fixed", "exp", "envi"])
    if style == "repr":
        text = repr(float(value))
        if text.endswith(".0") and rng.random() < 0.5:
            text = text[:-2]
    elif style == "fixed":
        text = "%.*f" % (rng.choice([0, 1, 2, 3, 6, 9, 12, 15]), value)
    elif style == "exp":
        text = "%.*e" % (rng.choice([6, 10, 15, 16]), value)
    else:  # ENVI's three-digit exponent
        mantissa, exponent = ("%.10e" % value).split("e")
        text = "%se%s%03d" % (mantissa, exponent[0], abs(int(exponent)))
    if text in ("-0", "-0.0") or float(text) == 0 and text.startswith("-"):
        text = text[1:]
    return text, float(text)


def cell_text(rng, cell, styles=None):
    """A cell size's text: any style that keeps it a positive number close
    to `cell`."""
    while True:
        text, value = number_text(rng, cell, rng.choice(styles) if styles else None)
        if value > 0 and abs(value - cell) <= cell * 1e-3:
            return text, value


def random_cell(rng, geographic):
    if geographic:
        return rng.choice([1 / 3600, 1 / 1200, 1 / 120, 0.00025, 0.001, 0.1, 0.5,
                           rng.uniform(1e-5, 0.2)])
    return rng.choice([0.5, 1, 2.5, 5, 10, 12.5, 25, 30, 90, 100, 1000, rng.uniform(0.1, 500)])


def random_corner(rng, geographic, cell):
    if geographic:
        x, y = rng.uniform(-180, 179), rng.uniform(-89, 88)
    else:
        x, y = rng.uniform(-5e5, 1e6), rng.uniform(-1e7, 1e7)
    if rng.random() < 0.4:  # on whole cells, as most grids are
        x, y = round(x / cell) * cell, round(y / cell) * cell
    return x, y


def near(rng, value):
    """A number a hair off `value`: the other axis of a cell that is square but
    for the last digits its writer printed."""
    while True:
        other = value * (1 + rng.choice([1e-13, -1e-12, 5e-15, 2e-11, -3e-14]))
        if other != value:
            return other


# Coordinate systems for .prj files and ENVI's coordinate system string.
EPSG_CODES = [4326, 4269, 4267, 4258, 32632, 32633, 32718, 26915, 25832, 27700, 3857, 2056, 31467]
_WKT_CACHE = {}


def srs_text(epsg, esri=True):
    key = (epsg, esri)
    if key not in _WKT_CACHE:
        srs = osr.SpatialReference()
        srs.ImportFromEPSG(epsg)
        _WKT_CACHE[key] = srs.ExportToWkt(["FORMAT=WKT1_ESRI" if esri else "FORMAT=WKT1"])
    return _WKT_CACHE[key]


def is_geographic(epsg):
    return epsg in (4326, 4269, 4267, 4258)


def random_case(rng, word):
    r = rng.random()
    if r < 0.4:
        return word.upper()
    if r < 0.7:
        return word.lower()
    return "".join(c.upper() if rng.random() < 0.5 else c.lower() for c in word)


def join_lines(rng, lines, params, cr_allowed=True):
    r = rng.random()
    ending = "\n" if r < 0.7 else "\r\n" if (r < 0.9 or not cr_allowed) else "\r"
    params["line end"] = {"\n": "LF", "\r\n": "CRLF", "\r": "CR"}[ending]
    return ending.join(lines) + ending


class Case:
    def __init__(self, group, index):
        self.group = group
        self.index = index
        self.dir = None
        self.files = {}        # name: bytes
        self.input = None      # the raw file's name
        self.options = []      # beside the input path
        self.band = 1
        self.placed = True     # whether the file places itself
        self.exact = None      # (x, y) lower-left corner as the header's numbers give it
        self.square = True     # cells square to the last bit
        self.header_name = None
        self.params = {}
        self.cells_checked = True
        self.notes = []        # agreements worth a line in the report
        self.batch_dir = None  # converted with others into this folder

    @property
    def label(self):
        return "%s #%d" % (self.group, self.index)

    def header_text(self):
        if self.header_name is None:
            return ""
        return self.files[self.header_name].decode("latin-1")


# ----------------------------------------------------------------------------
# ESRI BIL/BIP/BSQ with "NAME.hdr" (and the world file group).

def esri_sample_form(rng, p, flt):
    """The sample type and how the header gives it: the keys' absence is
    read as GDAL reads it (no NBITS: ESRI's 8 bits, or the width from the
    file's size; 16 and 32 bits without PIXELTYPE: unsigned unless the void
    value is negative, floats in a ".flt")."""
    form = rng.choices(["full", "no pixeltype", "no nbits", "neither"], [55, 20, 12, 13])[0]
    p["form"] = form
    if flt:
        void = None if rng.random() < 0.4 else rng.choice(nodata_choices("f32"))
        return "f32", void, form in ("full", "no pixeltype"), form in ("full", "no nbits")
    if form == "full":
        t = rng.choice(["u8", "i8", "u16", "i16", "u32", "i32", "f32"])
        void = None if rng.random() < 0.5 else rng.choice(nodata_choices(t))
        return t, void, True, True
    if form == "no pixeltype":
        t = rng.choice(["u8", "u16", "i16", "u32", "i32"])
        if t in ("i16", "i32"):
            void = rng.choice(negative_nodata_choices(t))
        else:
            # Bytes with a negative void value are read as signed by newer
            # GDALs and as unsigned by 3.6: no answer to compare with.
            void = None if rng.random() < 0.5 else rng.choice(
                [c for c in nodata_choices(t) if c[1] >= 0])
        return t, void, True, False
    if form == "no nbits":
        t = rng.choice(["u8", "i8", "f32"])
        void = None if rng.random() < 0.5 else rng.choice(nodata_choices(t))
        return t, void, False, True
    t = rng.choice(["u8", "u16", "i16", "f32"])
    if t == "i16":
        void = rng.choice(negative_nodata_choices(t))
    else:
        void = None if rng.random() < 0.5 else rng.choice(
            [c for c in nodata_choices(t) if t == "f32" or c[1] >= 0])
    return t, void, False, False


PIXELTYPE = {"u8": "UNSIGNEDINT", "i8": "SIGNEDINT", "u16": "UNSIGNEDINT", "i16": "SIGNEDINT",
             "u32": "UNSIGNEDINT", "i32": "SIGNEDINT", "f32": "FLOAT", "f64": "FLOAT"}


def esri_key(rng, key):
    return random_case(rng, key) if rng.random() < 0.5 else key


def esri_line(rng, key, value):
    sep = rng.choice([" ", " ", "  ", "\t", "      ", " \t "])
    return esri_key(rng, key) + sep + value + rng.choice(["", "", " ", "\t"])


def make_esri(rng, case, world_file=False):
    p = case.params
    rows, cols = frame(rng)
    bands = 1 if world_file or rng.random() < 0.75 else rng.randint(2, 3)
    ext = rng.choices(["bil", "bip", "bsq", "flt"], [30, 30, 30, 10])[0]
    t, void, with_nbits, with_pixeltype = esri_sample_form(rng, p, ext == "flt")
    width = TYPES[t][1]
    big = rng.random() < 0.5
    order_key = rng.choice(["I", "M", "LSBFIRST", "MSBFIRST", None]) if width > 1 or rng.random() < 0.5 else None
    if order_key is not None:
        big = order_key in ("M", "MSBFIRST")
    elif width > 1:
        big = True  # no BYTEORDER: big-endian, as GDAL reads it
    # LAYOUT: BIL when the header gives none.
    layout_key = None
    if bands > 1 and rng.random() < 0.9 or bands == 1 and rng.random() < 0.3:
        layout_key = rng.choice(["BIL", "BIP", "BSQ"])
    layout = layout_key or "BIL"
    samples = rows * cols * bands
    skip = 0
    if rng.random() < 0.3:
        skip = rng.randint(1, 300)
        if not with_nbits and not with_pixeltype:
            # The width is the file's size over the samples: a header that
            # does not change that quotient.
            skip = min(skip, samples - 1)
    p.update(type=t, lines=rows, columns=cols, bands=bands, layout=layout_key, order=order_key, skip=skip)

    values = [make_samples(rng, t, rows * cols, void[1] if void else None) for _ in range(bands)]
    data = interleaved(t, values, rows, cols, layout, big)
    surplus = rng.randint(1, 7) if with_nbits and rng.random() < 0.05 else 0
    p["surplus"] = surplus

    lines = [esri_line(rng, "NROWS", str(rows)), esri_line(rng, "NCOLS", str(cols))]
    if bands > 1 or rng.random() < 0.3:
        lines.append(esri_line(rng, "NBANDS", str(bands)))
    if layout_key:
        lines.append(esri_line(rng, "LAYOUT", layout_key))
    if with_nbits:
        lines.append(esri_line(rng, "NBITS", str(width * 8)))
    if with_pixeltype:
        lines.append(esri_line(rng, "PIXELTYPE", random_case(rng, PIXELTYPE[t]) if rng.random() < 0.2 else PIXELTYPE[t]))
    if order_key is not None:
        lines.append(esri_line(rng, "BYTEORDER", order_key if rng.random() < 0.8 else order_key.lower()))
    if skip:
        lines.append(esri_line(rng, "SKIPBYTES", str(skip)))
    if with_nbits and layout == "BIL" and rng.random() < 0.3:
        # As GDAL's own writer puts them.
        lines.append(esri_line(rng, "BANDROWBYTES", str(cols * width)))
        lines.append(esri_line(rng, "TOTALROWBYTES", str(cols * width * bands)))
    if void:
        lines.append(esri_line(rng, rng.choice(["NODATA", "NODATA", "NODATA_value"]), void[0]))
    if bands > 1:
        case.band = rng.randint(1, bands)
        case.options += ["--band", str(case.band)]

    geographic = rng.random() < 0.4
    epsg = None
    if rng.random() < 0.5:
        epsg = rng.choice([e for e in EPSG_CODES if is_geographic(e) == geographic])
    cell = random_cell(rng, geographic)
    x0, y0 = random_corner(rng, geographic, cell)
    placement = "world file" if world_file else rng.choices(
        ["ULXMAP", "ULXMAP without XDIM", "XLLCORNER", "XLLCENTER", "none", "near-square XDIM"],
        [52, 5, 16, 7, 10, 10])[0]
    p["placement"] = placement
    if placement in ("ULXMAP", "near-square XDIM"):
        xt, xdim = cell_text(rng, cell)
        if placement == "near-square XDIM":
            yt, ydim = repr(near(rng, xdim)), None
            ydim = float(yt)
            case.square = False
        else:
            yt, ydim = (xt, xdim) if rng.random() < 0.7 else number_text(rng, xdim, "repr")
        ut, ulx = number_text(rng, x0 + xdim / 2)
        vt, uly = number_text(rng, y0 + rows * ydim - ydim / 2)
        lines += [esri_line(rng, "ULXMAP", ut), esri_line(rng, "ULYMAP", vt),
                  esri_line(rng, "XDIM", xt), esri_line(rng, "YDIM", yt)]
        F = Fraction
        case.exact = (F(ulx) - F(xdim) / 2, F(uly) + F(ydim) / 2 - rows * F(ydim))
    elif placement == "ULXMAP without XDIM":
        ut, ulx = number_text(rng, round(x0) + 0.5)
        vt, uly = number_text(rng, round(y0) + 0.5)
        lines += [esri_line(rng, "ULXMAP", ut), esri_line(rng, "ULYMAP", vt)]
        case.exact = (Fraction(ulx) - Fraction(1, 2), Fraction(uly) + Fraction(1, 2) - rows)
    elif placement in ("XLLCORNER", "XLLCENTER"):
        ct, c = cell_text(rng, cell)
        centre = placement == "XLLCENTER"
        xt, x = number_text(rng, x0 + c / 2 if centre else x0)
        yt, y = number_text(rng, y0 + c / 2 if centre else y0)
        suffix = "CENTER" if centre else "CORNER"
        lines += [esri_line(rng, "XLL" + suffix, xt), esri_line(rng, "YLL" + suffix, yt),
                  esri_line(rng, "CELLSIZE", ct)]
        half = Fraction(c) / 2 if centre else 0
        case.exact = (Fraction(x) - half, Fraction(y) - half)
    elif placement == "none":
        case.placed = False
        case.options += ["--cellsize", "1"]
    rng.shuffle(lines)
    if rng.random() < 0.2:
        lines.insert(rng.randint(0, len(lines)), rng.choice(["", "   ", "MinValue 0", "MaxValue 9000"]))

    # Names: mostly as written, some side files in another letter case (as
    # GDAL finds them: the header among the folder's names in any case, the
    # others all lower or all upper case).
    stem = rng.choice(["dem", "site_a", "Tile-07", "x"])
    naming = rng.choices(["plain", "upper", "header upper"], [88, 6, 6])[0]
    p["names"] = naming
    if naming == "upper":
        stem, ext = stem.upper(), ext.upper()
    header = stem + (".HDR" if naming in ("upper", "header upper") else ".hdr")
    prj = stem + (".PRJ" if naming == "upper" else ".prj")
    case.input = stem + "." + ext
    skipped = junk(rng, skip)
    case.files[case.input] = skipped + data + junk(rng, surplus)
    case.header_name = header
    case.files[header] = join_lines(rng, lines, p).encode()
    if epsg is not None:
        esri = rng.random() < 0.7
        case.files[prj] = (srs_text(epsg, esri) + rng.choice(["", "\n", "\r\n"])).encode()
        p["prj"] = "EPSG:%d%s" % (epsg, "" if esri else " (OGC WKT)")

    if world_file:
        make_world_file(rng, case, rows, cell, x0, y0, ext, stem, naming)


def make_world_file(rng, case, rows, cell, x0, y0, ext, stem, naming):
    p = case.params
    ct, c = cell_text(rng, cell, ["repr", "fixed", "exp"])
    xt, x = number_text(rng, x0 + c / 2, rng.choice(["repr", "fixed"]))
    yt, y = number_text(rng, y0 + rows * c - c / 2, rng.choice(["repr", "fixed"]))
    neg = ct[1:] if ct.startswith("-") else "-" + ct
    numbers = [ct, rng.choice(["0", "0.0", "0.000000000000"]), rng.choice(["0", "0.0", "-0.0"]), neg, xt, yt]
    pad = rng.random() < 0.2
    text_lines = [("   " + n if pad else n) for n in numbers]
    lower = ext.lower()
    derived = {"first and last": lower[0] + lower[-1] + "w", "extension": lower + "w", "wld": "wld"}
    kind = rng.choices(list(derived), [50, 25, 25])[0]
    w_ext = derived[kind]
    if naming == "upper" or rng.random() < 0.05:
        w_ext = w_ext.upper()
        p["world file case"] = "upper"
    p["world file"] = "." + w_ext
    case.files[stem + "." + w_ext] = join_lines(rng, text_lines, {}, cr_allowed=rng.random() < 0.5).encode()
    case.exact = (Fraction(x) - Fraction(c) / 2, Fraction(y) + Fraction(c) / 2 - rows * Fraction(c))
    case.params["world text"] = " ".join(numbers)
    if kind == "first and last" and rng.random() < 0.2:
        # A second world file, .wld, that places the grid elsewhere: GDAL
        # takes the one of the raster's own extension first.
        shifted = x + 1000 * c
        case.files[stem + ".wld"] = ("%s\n0\n0\n%s\n%r\n%s\n" % (ct, neg, shifted, yt)).encode()
        p["also"] = ".wld elsewhere"


def make_esri_case(rng, case):
    make_esri(rng, case)


def make_world_case(rng, case):
    make_esri(rng, case, world_file=True)


# ----------------------------------------------------------------------------
# GridFloat: ".flt" with its ".hdr".

def make_gridfloat(rng, case):
    p = case.params
    rows, cols = frame(rng)
    geographic = rng.random() < 0.6
    void = rng.choice(nodata_choices("f32")) if rng.random() < 0.7 else None
    order = rng.choices(["LSBFIRST", "MSBFIRST", None], [60, 30, 10])[0]
    big = order != "LSBFIRST"
    values = make_samples(rng, "f32", rows * cols, void[1] if void else None)
    cell = random_cell(rng, geographic)
    x0, y0 = random_corner(rng, geographic, cell)
    ct, c = cell_text(rng, cell, ["repr", "fixed", "fixed"])
    centre = rng.random() < 0.25
    xt, x = number_text(rng, x0 + c / 2 if centre else x0, rng.choice(["repr", "fixed"]))
    yt, y = number_text(rng, y0 + c / 2 if centre else y0, rng.choice(["repr", "fixed"]))
    suffix = "center" if centre else "corner"
    key = lambda k: random_case(rng, k) if rng.random() < 0.2 else k
    pad = lambda k: k + " " * max(1, 14 - len(k)) if rng.random() < 0.7 else k + rng.choice([" ", "\t"])
    lines = [pad(key("ncols")) + str(cols), pad(key("nrows")) + str(rows),
             pad(key("xll" + suffix)) + xt, pad(key("yll" + suffix)) + yt,
             pad(key("cellsize")) + ct]
    if void:
        lines.append(pad(key("NODATA_value")) + void[0])
    if order:
        lines.append(pad(key("byteorder")) + order)
    width_keys = rng.choices(["none", "NBITS 32", "NBITS 32 PIXELTYPE FLOAT"], [70, 20, 10])[0]
    if width_keys != "none":
        lines.append(pad(key("NBITS")) + "32")
    if width_keys == "NBITS 32 PIXELTYPE FLOAT":
        lines.append(pad(key("PIXELTYPE")) + "FLOAT")
    if rng.random() < 0.3:
        rng.shuffle(lines)
    p.update(lines=rows, columns=cols, order=order, corner=suffix, keys=width_keys)
    half = Fraction(c) / 2 if centre else 0
    case.exact = (Fraction(x) - half, Fraction(y) - half)
    stem = rng.choice(["grid", "floatn43w071_13", "USGS_x"])
    case.input = stem + ".flt"
    case.files[case.input] = pack("f32", values, big)
    case.header_name = stem + ".hdr"
    case.files[case.header_name] = join_lines(rng, lines, p).encode()
    if rng.random() < 0.5:
        epsg = rng.choice([4269, 4326, 4267] if geographic else [26915, 32632, 3857])
        case.files[stem + ".prj"] = srs_text(epsg, rng.random() < 0.8).encode()
        p["prj"] = "EPSG:%d" % epsg


# ----------------------------------------------------------------------------
# ENVI: ".img" or ".dat" with "NAME.hdr" or "NAME.img.hdr".

ENVI_TYPES = {1: "u8", 2: "i16", 3: "i32", 4: "f32", 5: "f64", 12: "u16", 13: "u32"}
# Datums by the names ENVI writes, with the zones their UTM grids have.
ENVI_UTM_DATUMS = [
    ("WGS-84", range(1, 61), (True, False), 60),
    ("North America 1983", range(1, 24), (True,), 8),
    ("North America 1927", range(1, 23), (True,), 6),
    ("WGS-72", range(1, 61), (True, False), 4),
    ("European 1950", range(28, 39), (True,), 4),
    ("Geocentric Datum of Australia 1994", range(48, 59), (False,), 3),
]
ENVI_GEO_DATUMS = [("WGS-84", 60), ("North America 1983", 10), ("North America 1927", 8),
                   ("WGS-72", 4), ("European 1950", 4), ("Ordnance Survey of Great Britain '36", 3),
                   ("Geocentric Datum of Australia 1994", 3), ("SAD-69/Brazil", 2)]


def make_envi(rng, case):
    p = case.params
    rows, cols = frame(rng)
    bands = 1 if rng.random() < 0.75 else rng.randint(2, 3)
    code = rng.choice(list(ENVI_TYPES))
    t = ENVI_TYPES[code]
    order = rng.choices([0, 1, None], [45, 40, 15])[0]
    big = order == 1
    interleave = rng.choice(["bsq", "bil", "bip"])
    offset = rng.choice([0, 0, 0, 16, 128, rng.randint(1, 600)])
    void = rng.choice(nodata_choices(t)) if rng.random() < 0.4 else None
    values = [make_samples(rng, t, rows * cols, void[1] if void else None) for _ in range(bands)]
    data = interleaved(t, values, rows, cols, interleave, big)
    p.update(type="%d (%s)" % (code, t), lines=rows, columns=cols, bands=bands,
             interleave=interleave, order=order, offset=offset)

    entries = [("samples", str(cols)), ("lines", str(rows)), ("bands", str(bands)),
               ("header offset", str(offset)), ("file type", "ENVI Standard"),
               ("data type", str(code)), ("interleave", interleave if rng.random() < 0.8 else interleave.upper())]
    if order is not None:
        entries.append(("byte order", str(order)))
    if void:
        entries.append(("data ignore value", void[0]))
    if rng.random() < 0.3:
        entries.append(("sensor type", "Unknown"))
    if rng.random() < 0.3:
        entries.append(("band names", "{\n " + ",\n ".join("Band %d" % (b + 1) for b in range(bands)) + "}"))
    if bands > 1:
        case.band = rng.randint(1, bands)
        case.options += ["--band", str(case.band)]

    kind = rng.choices(["UTM", "Geographic", "none"], [60, 30, 10])[0]
    css_epsg = None
    F = Fraction
    if kind == "none":
        case.placed = False
        case.options += ["--cellsize", "1"]
    else:
        geographic = kind == "Geographic"
        cell = random_cell(rng, geographic)
        x0, y0 = random_corner(rng, geographic, cell)
        ref = rng.choices(["1,1", "1.5,1.5", "other"], [45, 30, 25])[0]
        if ref == "1,1":
            rx, ry = 1.0, 1.0
        elif ref == "1.5,1.5":
            rx, ry = 1.5, 1.5
        else:
            rx = rng.choice([0.5, float(rng.randint(1, cols)), rng.randint(1, cols) + 0.5, 2.25])
            ry = rng.choice([0.5, float(rng.randint(1, rows)), rng.randint(1, rows) + 0.5, 7.0])
        units = None
        scale = 1
        if geographic:
            datum = rng.choices([d for d, _ in ENVI_GEO_DATUMS], [w for _, w in ENVI_GEO_DATUMS])[0]
            units = rng.choices(["Degrees", "Seconds", None], [70, 15, 15])[0]
            if units == "Seconds":
                scale = 3600
        else:
            datum, zones, hemispheres, _ = rng.choices(ENVI_UTM_DATUMS, [d[3] for d in ENVI_UTM_DATUMS])[0]
            zone, north = rng.choice(list(zones)), rng.choice(hemispheres)
            units = rng.choices(["Meters", "Feet", "Km", None], [70, 8, 7, 15])[0]
        st, xs = cell_text(rng, cell * scale)
        if rng.random() < 0.1:
            yt, ys = repr(near(rng, xs)), None
            ys = float(yt)
            case.square = False
        else:
            yt, ys = st, xs
        et, e = number_text(rng, x0 * scale + (rx - 1) * xs, rng.choice(["repr", "fixed", "envi"]))
        nt, n = number_text(rng, y0 * scale + rows * ys - (ry - 1) * ys, rng.choice(["repr", "fixed", "envi"]))
        fields = [kind if not geographic else "Geographic Lat/Lon", repr(rx), repr(ry), et, nt, st, yt]
        if not geographic:
            fields += [str(zone), "North" if north else rng.choice(["South", "south"])]
        fields.append(datum)
        if units:
            fields.append("units=" + units)
        sep = rng.choice([", ", ",", " , "])
        entries.append(("map info", "{" + sep.join(fields) + "}"))
        case.exact = ((F(e) - (F(rx) - 1) * F(xs)) / scale,
                      (F(n) + (F(ry) - 1) * F(ys) - rows * F(ys)) / scale)
        p["map info"] = "%s%s %s%s ref %s,%s" % (
            "UTM %d%s " % (zone, "N" if north else "S") if not geographic else "geographic ",
            datum, "units=" + str(units), "" if case.square else " near-square", rx, ry)
        if rng.random() < 0.15:
            css_epsg = rng.choice([e for e in EPSG_CODES if is_geographic(e) == geographic])
            if units in ("Feet", "Km", "Seconds"):
                css_epsg = None  # a coordinate system string in metres or degrees only
        if css_epsg:
            entries.append(("coordinate system string", "{" + srs_text(css_epsg) + "}"))
            p["coordinate system string"] = "EPSG:%d" % css_epsg

    rng.shuffle(entries)
    if rng.random() < 0.4:
        entries.insert(0, ("description", "{\n  Generated raster.\n  Lines of text.}"))
    cased = lambda k: random_case(rng, k) if rng.random() < 0.15 else k
    lines = ["ENVI"] + [cased(k) + rng.choice([" = ", " = ", "= ", " =  ", "\t= "]) + v
                        for k, v in entries]
    stem = rng.choice(["scene", "dem", "img_01"])
    ext = rng.choice(["img", "dat"])
    case.input = stem + "." + ext
    case.files[case.input] = junk(rng, offset) + data
    header = rng.choice([stem + ".hdr", stem + ".hdr", case.input + ".hdr"])
    if rng.random() < 0.06:
        # GDAL finds a header of either letter case among the folder's names.
        header = header[:-4] + ".HDR"
    case.header_name = header
    case.files[header] = join_lines(rng, lines, p).encode()
    p["header"] = header


# ----------------------------------------------------------------------------
# SRTM tiles: one content under many names.

def srtm_names(rng, count):
    edges = ["S90W180", "S90E179", "N89E179", "N89W180", "N00E000", "S01W001", "N00W180", "S90E000"]
    names = set()
    for base in edges:
        names.add(base + ".hgt")
    while len(names) < count:
        north = rng.random() < 0.5
        lat = rng.randint(0, 89) if north else rng.randint(1, 90)
        east = rng.random() < 0.5
        lon = rng.randint(0, 179) if east else rng.randint(1, 180)
        base = "%s%02d%s%03d" % ("N" if north else "S", lat, "E" if east else "W", lon)
        r = rng.random()
        if r < 0.15:
            base = base.lower()
        infix = ".SRTMGL3" if rng.random() < 0.1 else ""
        ext = ".HGT" if rng.random() < 0.1 else ".hgt"
        names.add(base + infix + ext)
    return sorted(names)


def make_srtm_cases(rng, root):
    side = 1201
    count = side * side
    raw = bytearray(rng.randbytes(2 * count))
    for _ in range(2000):  # voids, big-endian -32768
        i = rng.randrange(count)
        raw[2 * i:2 * i + 2] = b"\x80\x00"
    master = os.path.join(root, "tile.bin")
    with open(master, "wb") as f:
        f.write(raw)
    cases = []
    names = srtm_names(rng, SRTM_NAMES)
    checked = set(rng.sample(range(len(names)), SRTM_CELL_CHECKS))
    taken = set()
    for i, name in enumerate(names):
        case = Case("SRTM", i)
        case.input = name
        case.params = {"name": name}
        lat = int(name[1:3]) * (1 if name[0] in "Nn" else -1)
        lon = int(name[4:7]) * (1 if name[3] in "Ee" else -1)
        half = Fraction(1, 2 * (side - 1))
        case.exact = (lon - half, lat - half)
        case.link_from = master
        case.cells_checked = i in checked
        if not case.cells_checked:
            # Two names that differ in their extension's case would write
            # one grid: each to a batch of its own.
            stem = name.rsplit(".", 1)[0]
            k = i
            while (k % SRTM_BATCHES, stem) in taken:
                k += 1
            taken.add((k % SRTM_BATCHES, stem))
            case.batch_dir = os.path.join(root, "srtm-out-%d" % (k % SRTM_BATCHES))
        cases.append(case)
    return cases


# ----------------------------------------------------------------------------
# Running and reading.

def write_case(root, case):
    case.dir = os.path.join(root, "%s-%03d" % (re.sub(r"\W", "", case.group), case.index))
    os.makedirs(os.path.join(case.dir, "out"))
    for name, data in case.files.items():
        with open(os.path.join(case.dir, name), "wb") as f:
            f.write(data)
    if getattr(case, "link_from", None):
        target = os.path.join(case.dir, case.input)
        try:
            os.link(case.link_from, target)
        except OSError:
            shutil.copyfile(case.link_from, target)


def output_base(case):
    if case.batch_dir:
        return os.path.join(case.batch_dir, case.input.rsplit(".", 1)[0])
    return os.path.join(case.dir, "out", "grid")


def run_program(command):
    """(exit status or None when it did not end, standard error)."""
    try:
        done = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True,
                              timeout=CONVERT_TIMEOUT)
        return done.returncode, done.stderr.decode("utf-8", "replace").strip()
    except subprocess.TimeoutExpired:
        return None, "no end within %d s" % CONVERT_TIMEOUT


def collect(case):
    """Keeps what the conversion wrote in memory; a tile's grid (9 MB) is
    removed once read."""
    case.asc_text = case.prj_text = None
    asc, prj = output_base(case) + ".asc", output_base(case) + ".prj"
    if os.path.exists(asc):
        with open(asc, "rb") as f:
            case.asc_text = f.read() if case.cells_checked else f.read(400)
        if case.group == "SRTM":
            os.remove(asc)
    if os.path.exists(prj):
        with open(prj, "rb") as f:
            case.prj_text = f.read().decode("utf-8", "replace")


def convert(program, case):
    """One input, converted with its path alone (and -o, to keep the outputs
    apart)."""
    case.exit_code, case.stderr = run_program(
        [program, "--no-sync", "-q", "-o", output_base(case)] + case.options +
        [os.path.join(case.dir, case.input)])
    collect(case)


def convert_batch(program, batch):
    """Tiles whose georeference alone is checked, several to a run: the
    start of a sanitized program costs more than converting a tile. A tile
    that fails is named on a line of its own."""
    status, stderr = run_program([program, "--no-sync", "-q", "-j", "1", "-O", batch[0].batch_dir] +
                                 [os.path.join(c.dir, c.input) for c in batch])
    for case in batch:
        mine = [line for line in stderr.splitlines() if case.dir + os.sep in line]
        case.exit_code = 0 if status is not None and not mine else (status or 1)
        case.stderr = "\n".join(mine) if mine else stderr
        collect(case)


def parse_grid(text, cells_wanted):
    """An ESRI ASCII grid's header (lower-case keys: number text) and cells."""
    header = {}
    words = text.split()
    i = 0
    while i + 1 < len(words) and re.match(rb"[A-Za-z_]+$", words[i]):
        header[words[i].decode().lower()] = words[i + 1].decode()
        i += 2
    return header, (words[i:] if cells_wanted else None)


class Reading:
    """What GDAL reads from a file."""


def gdal_reading(path, band_index, with_cells):
    reading = Reading()
    ds = gdal.Open(path)
    reading.driver = ds.GetDriver().ShortName
    reading.columns, reading.lines, reading.bands = ds.RasterXSize, ds.RasterYSize, ds.RasterCount
    reading.transform = ds.GetGeoTransform(can_return_null=True)
    srs = ds.GetSpatialRef()
    reading.srs = srs.Clone() if srs is not None else None
    band = ds.GetRasterBand(band_index)
    reading.type = gdal.GetDataTypeName(band.DataType)
    reading.signed_byte = band.GetMetadataItem("PIXELTYPE", "IMAGE_STRUCTURE") == "SIGNEDBYTE"
    reading.nodata = band.GetNoDataValue()
    reading.values = reading.valid = None
    if with_cells:
        raw = band.ReadRaster(buf_type=gdal.GDT_Float64)
        values = array("d")
        values.frombytes(raw)
        if reading.signed_byte:
            values = array("d", (v - 256 if v >= 128 else v for v in values))
        reading.values = values
        reading.valid = band.GetMaskBand().ReadRaster()
    return reading


def srs_name(srs):
    if srs is None:
        return "none"
    copy = srs.Clone()
    try:
        copy.AutoIdentifyEPSG()
    except RuntimeError:
        pass
    code = copy.GetAuthorityCode(None)
    return "%s%s" % (copy.GetName(), " (EPSG:%s)" % code if code else "")


def srs_of_prj(text):
    """The .prj as GDAL's ASCII grid reader takes it."""
    srs = osr.SpatialReference()
    srs.ImportFromESRI(text.splitlines())
    return srs


def ulps(a, b):
    if a == b:
        return 0
    if not (math.isfinite(a) and math.isfinite(b)):
        return math.inf
    return abs(a - b) / math.ulp(max(abs(a), abs(b)))


def compare(case):
    """The differences of our grid from GDAL's reading: (kind, ours, GDAL's)."""
    out = []
    path = os.path.join(case.dir, case.input)
    if case.exit_code != 0:
        message = case.stderr.splitlines()[-1] if case.stderr else "exit %s" % case.exit_code
        try:
            gdal.Open(path)
        except RuntimeError as error:
            # A file neither reads is no valid file: the generator's fault.
            return [("GDAL cannot open the input either", message, str(error))]
        return [("refused", message, "reads it")]
    try:
        theirs = gdal_reading(path, case.band, case.cells_checked)
    except RuntimeError as error:
        return [("GDAL cannot open the input", "converts it", str(error))]
    case.theirs = theirs

    header, cells = parse_grid(case.asc_text or b"", case.cells_checked)
    lines, columns = int(header.get("nrows", -1)), int(header.get("ncols", -1))
    if (lines, columns) != (theirs.lines, theirs.columns):
        out.append(("frame", "%d x %d" % (lines, columns), "%d x %d" % (theirs.lines, theirs.columns)))
        return out

    if case.cells_checked:
        out += compare_cells(theirs, header, cells)
    out += compare_placement(case, theirs, header)
    out += compare_srs(case, theirs)

    if case.group != "SRTM":
        # GDAL must read our grid as well, and find the same frame.
        try:
            ds = gdal.Open(output_base(case) + ".asc")
            if (ds.RasterYSize, ds.RasterXSize) != (lines, columns):
                out.append(("our grid as GDAL reads it", "%d x %d" % (lines, columns),
                            "%d x %d" % (ds.RasterYSize, ds.RasterXSize)))
        except RuntimeError as error:
            out.append(("our grid as GDAL reads it", "written", str(error)))
    return out


def compare_cells(theirs, header, cells):
    out = []
    if len(cells) != theirs.lines * theirs.columns:
        return [("cells", "%d cells" % len(cells), "%d cells" % (theirs.lines * theirs.columns))]
    our_void = float(header["nodata_value"]) if "nodata_value" in header else None
    is_float = theirs.type.startswith("Float")
    void_mismatch, value_mismatch = [], []
    valid = theirs.valid
    for i, (text, value) in enumerate(zip(cells, theirs.values)):
        mine = float(text)
        my_void = our_void is not None and mine == our_void
        their_void = valid[i] == 0 or math.isnan(value)
        if my_void != their_void:
            void_mismatch.append((i, text.decode(), value))
            continue
        if my_void:
            continue
        if is_float:
            decimals = len(text) - text.index(b".") - 1 if b"." in text else 0
            expected = "%.*f" % (decimals, value)
            if mine != float(expected):
                value_mismatch.append((i, text.decode(), expected))
        elif mine != value:
            value_mismatch.append((i, text.decode(), repr(value)))
    for kind, found in (("voids", void_mismatch), ("cells", value_mismatch)):
        if found:
            shown = ", ".join("cell %d: %s / %s" % (i, a, b if isinstance(b, str) else repr(b))
                              for i, a, b in found[:3])
            out.append((kind, "%d cells differ (ours / GDAL's): %s" % (len(found), shown),
                        "%s, nodata %r" % (theirs.type + (" (signed bytes)" if theirs.signed_byte else ""),
                                           theirs.nodata)))
    return out


def compare_placement(case, theirs, header):
    out = []
    gt = theirs.transform
    try:
        cell = float(header["cellsize"])
        if "xllcorner" in header:
            x, y = float(header["xllcorner"]), float(header["yllcorner"])
        else:
            x = float(header["xllcenter"]) - cell / 2
            y = float(header["yllcenter"]) - cell / 2
    except (KeyError, ValueError):
        return [("grid header", repr(header), "")]
    if not case.placed:
        if gt is not None:
            out.append(("placement", "none (converted with --cellsize 1)", "geotransform %r" % (gt,)))
        elif (x, y, cell) != (0, 0, 1):
            out.append(("placement", "corner %r,%r cell %r under --cellsize 1" % (x, y, cell), "none"))
        return out
    if gt is None:
        return [("placement", "corner %r,%r cell %r" % (x, y, cell), "no geotransform")]
    if gt[2] != 0 or gt[4] != 0:
        return [("placement", "north-up grid", "rotated geotransform %r" % (gt,))]
    rows = theirs.lines
    exact_x, exact_y = (float(v) for v in case.exact) if case.exact else (None, None)
    # GDAL keeps the upper-left corner; the lower-left corner it implies is
    # that corner plus the lines' height, computed as GDAL's users compute
    # it or exactly. Taken straight from the header's own numbers, one
    # rounding away from their exact value, it is as right.
    gdal_y = gt[3] + rows * gt[5]
    y_candidates = {gdal_y, float(Fraction(gt[3]) + rows * Fraction(gt[5]))}
    x_candidates = {gt[0]}
    if exact_x is not None:
        x_candidates.add(exact_x)
        y_candidates.add(exact_y)
    square = gt[1] == -gt[5]
    if square:
        if cell != gt[1]:
            out.append(("cell size", repr(cell), "%r (%.3g ulps apart)" % (gt[1], ulps(cell, gt[1]))))
    elif cell not in (gt[1], -gt[5]):
        out.append(("cell size", repr(cell), "%r by %r" % (gt[1], -gt[5])))
    if x not in x_candidates:
        out.append(("x corner", repr(x), "%r (%.3g ulps apart)" % (gt[0], ulps(x, gt[0]))))
    elif x != gt[0]:
        case.notes.append("x corner: the header's exact value, not GDAL's")
    if square:
        if y not in y_candidates:
            out.append(("y corner", repr(y), "%r (%.3g ulps apart)" % (gdal_y, ulps(y, gdal_y))))
        elif y != gdal_y:
            case.notes.append("y corner: %s, not GDAL's corner plus the lines' height in doubles" % (
                "the header's exact value" if y == exact_y else "GDAL's exact lower edge"))
    else:
        # One cell size for both axes: the lower edge may move by the
        # difference of the axes over the lines' height.
        slack = rows * abs(gt[1] + gt[5]) + 4 * math.ulp(gdal_y)
        if abs(y - gdal_y) > slack:
            out.append(("y corner", repr(y), "%r (cells %r by %r)" % (gdal_y, gt[1], -gt[5])))
    return out


def compare_srs(case, theirs):
    mine = None
    if case.prj_text is not None:
        try:
            mine = srs_of_prj(case.prj_text)
        except RuntimeError as error:
            return [("coordinate system", "unreadable .prj: %s" % error, srs_name(theirs.srs))]
    if mine is None and theirs.srs is None:
        return []
    if mine is None or theirs.srs is None:
        return [("coordinate system", srs_name(mine) if mine else "no .prj", srs_name(theirs.srs))]
    if not same_crs(mine, theirs.srs):
        return [("coordinate system", srs_name(mine), srs_name(theirs.srs))]
    return []


def same_crs(mine, theirs):
    """Whether two coordinate systems are one. A .prj holds no axis order,
    while GDAL may give a projected system the EPSG order (northing first)
    and swap the data's axes back: such two are compared as .prj files
    write them."""
    ignore_mapping = ["IGNORE_DATA_AXIS_TO_SRS_AXIS_MAPPING=YES"]
    if mine.IsSame(theirs, ignore_mapping):
        return True
    as_prj = []
    for srs in (mine, theirs):
        again = osr.SpatialReference()
        again.ImportFromESRI([srs.ExportToWkt(["FORMAT=WKT1_ESRI"])])
        as_prj.append(again)
    return bool(as_prj[0].IsSame(as_prj[1], ignore_mapping))


# ----------------------------------------------------------------------------
# GDAL's own faults.

def _esri_pixeltype_line(case):
    """The rest of the header's PIXELTYPE line after the key, as GDAL's
    key lookup returns it; None without one."""
    if case.header_name is None or case.group not in ("ESRI BIL/BIP/BSQ", "world file"):
        return None
    for line in re.split(r"\r\n|\r|\n", case.header_text()):
        match = re.match(r"(?i)pixeltype[ \t]+(.*)$", line)
        if match:
            return match.group(1)
    return None


def _unsigned_despite_signedint(case, theirs):
    rest = _esri_pixeltype_line(case)
    return (theirs.type == "Byte" and not theirs.signed_byte and rest is not None
            and rest.strip().upper() == "SIGNEDINT" and rest != rest.strip())


def _read_as_signed(theirs):
    theirs.signed_byte = True
    theirs.values = array("d", (v - 256 if v >= 128 else v for v in theirs.values))


def _signed_void_unmasked(case, theirs):
    return theirs.signed_byte and theirs.nodata is not None and theirs.nodata < 0


def _void_by_value(theirs, void):
    theirs.valid = bytes(0 if v == void else 255 for v in theirs.values)


def _float_void_beyond_max(case, theirs):
    void = theirs.nodata
    return (theirs.type == "Float32" and void is not None and math.isfinite(void)
            and FLT_MAX < abs(void) <= FLT_MAX * (1 + 1e-10))


# GDAL's own faults: (name, reason, whether it applies to GDAL's reading of
# a case, the reading GDAL's own rules give instead). A difference in the
# cells or voids is GDAL's when our grid agrees exactly with the corrected
# reading; every other difference is ours.
GDAL_FAULTS = [
    ("signed bytes read unsigned after a trailing blank",
     "a PIXELTYPE SIGNEDINT line ending in a blank or tab: GDAL's header parser takes the "
     "word SIGNEDINT (its type is 8 bits, S), but its signed-byte check compares the whole "
     "rest of the line, blanks included, and so reads the bytes unsigned",
     _unsigned_despite_signedint, _read_as_signed),
    ("negative void value of signed bytes unmasked",
     "GDAL reads the signed bytes and reports the header's negative no-data value, and "
     "cells hold that value, yet its mask marks them valid: it checks the value against "
     "the range of unsigned bytes",
     _signed_void_unmasked, lambda theirs: _void_by_value(theirs, theirs.nodata)),
    ("float void value a hair beyond the float maximum",
     "the no-data value is within 1e-10 of the largest 32-bit float (ENVI writes "
     "-3.4028234664e+38), which a float sample holds as -3.4028234663852886e+38; GDAL's "
     "other readers move it onto that float (GDALAdjustNoDataCloseToFloatMax), its ESRI "
     "and ENVI readers compare the unmoved double and find no void",
     _float_void_beyond_max,
     lambda theirs: _void_by_value(theirs, math.copysign(FLT_MAX, theirs.nodata))),
]


def classify(case, differences):
    """Each difference with the names of the GDAL faults that explain it,
    or None: ours."""
    theirs = getattr(case, "theirs", None)
    cell_kinds = ("cells", "voids")
    explained = None
    if theirs is not None and theirs.values is not None and any(d[0] in cell_kinds for d in differences):
        corrected = Reading()
        corrected.__dict__.update(theirs.__dict__)
        applied = []
        for name, _, applies, correct in GDAL_FAULTS:
            if applies(case, corrected):
                correct(corrected)
                applied.append(name)
        if applied:
            header, cells = parse_grid(case.asc_text, True)
            if not compare_cells(corrected, header, cells):
                explained = applied
    return [(d, explained if d[0] in cell_kinds else None) for d in differences]


def cause(difference):
    """The kind of a difference, with a refusal's message in general terms."""
    kind, ours, theirs = difference
    if kind == "refused":
        # Our messages show a control character in a value as "?": a value
        # that runs on over line ends names whichever key came first.
        runs_on = any("?" in quoted for quoted in re.findall(r'"([^"]*)"', ours))
        general = re.sub(r'"[^"]*"', '"…"', ours)
        if runs_on:
            general = re.sub(r"line \d+: (\S+|world file)", "line N: KEY", general)
            general += " (its value runs on over line ends)"
        general = re.sub(r"(line \d+: )(\S+)", lambda m: m.group(1) + m.group(2).upper(), general)
        general = re.sub(r"-?\d+(\.\d+)?([eE][+-]?\d+)?", "N", general)
        return "refused: " + general.replace("tarnelo-convert: ", "")
    if kind == "coordinate system":
        return "coordinate system: ours %s, GDAL's %s" % (
            "none" if ours == "no .prj" else "some", "none" if theirs == "none" else "some")
    return kind


def short(text, limit=600):
    text = text.replace("\r\n", "⏎\n").replace("\r", "␍").replace("\n", "⏎ ")
    return text if len(text) <= limit else text[:limit] + "…"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program", help="tarnelo-convert")
    parser.add_argument("--seed", type=int, default=20240611)
    parser.add_argument("--keep", help="make the files in this folder and keep them")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    parser.add_argument("--examples", type=int, default=EXAMPLES_PER_KIND,
                        help="disagreements shown per cause")
    args = parser.parse_args()
    if not os.access(args.program, os.X_OK):
        print("cannot run %s" % args.program, file=sys.stderr)
        return 2
    start = time.monotonic()
    rng = random.Random(args.seed)
    if args.keep:
        os.makedirs(args.keep, exist_ok=True)
        root = tempfile.mkdtemp(prefix="gdal-diff-", dir=args.keep)
    else:
        root = tempfile.mkdtemp(prefix="tarnelo-gdal-diff-")
    try:
        return run(args, rng, root, start)
    finally:
        if not args.keep:
            shutil.rmtree(root, ignore_errors=True)


# Rasters whose .prj is in the old keyword form with "Units DS" (seconds of
# arc): the header's numbers are seconds, which GDAL turns into degrees. The
# grid keeps them in seconds beside the same .prj, so GDAL must read the grid
# where it reads the input; the header's numbers are not compared with
# GDAL's degrees.
KEYWORD_PRJ = ("Projection    GEOGRAPHIC\nDatum         WGS84\nSpheroid      WGS84\n"
               "Units         DS\nZunits        NO\nParameters\n")
KEYWORD_PRJ_CASES = [
    ("ESRI header", {"ds.bil": struct.pack("<12h", *range(12)),
                     "ds.hdr": b"NROWS 3\nNCOLS 4\nNBITS 16\nPIXELTYPE SIGNEDINT\nBYTEORDER I\n"
                               b"ULXMAP 21601.5\nULYMAP 162001.5\nXDIM 3\nYDIM 3\n",
                     "ds.prj": KEYWORD_PRJ.encode()}, "ds.bil"),
    ("world file", {"ws.bil": struct.pack("<12h", *range(12)),
                    "ws.hdr": b"NROWS 3\nNCOLS 4\nNBITS 16\nPIXELTYPE SIGNEDINT\nBYTEORDER I\n",
                    "ws.blw": b"3\n0\n0\n-3\n-43198.5\n-7198.5\n",
                    "ws.prj": KEYWORD_PRJ.encode()}, "ws.bil"),
]


def check_keyword_prj(program, root):
    """Each keyword .prj case: (name, what differs) for those GDAL reads
    unlike its input."""
    failures = []
    for name, files, input_name in KEYWORD_PRJ_CASES:
        folder = tempfile.mkdtemp(prefix="keyword-", dir=root)
        for file_name, data in files.items():
            with open(os.path.join(folder, file_name), "wb") as f:
                f.write(data)
        base = os.path.join(folder, "out")
        status, stderr = run_program([program, "--no-sync", "-q", "-o", base,
                                      os.path.join(folder, input_name)])
        if status != 0:
            failures.append((name, "exit %r: %s" % (status, stderr)))
            continue
        theirs = gdal_reading(os.path.join(folder, input_name), 1, True)
        ours = gdal_reading(base + ".asc", 1, True)
        if any(abs(a - b) > 1e-12 * max(1, abs(b)) for a, b in zip(ours.transform, theirs.transform)):
            failures.append((name, "geotransform %r, input's %r" % (ours.transform, theirs.transform)))
        if ours.srs is None or theirs.srs is None or not ours.srs.IsSame(theirs.srs):
            failures.append((name, "coordinate system %s, input's %s" % (srs_name(ours.srs),
                                                                          srs_name(theirs.srs))))
        if list(ours.values) != list(theirs.values):
            failures.append((name, "cells %r, input's %r" % (list(ours.values), list(theirs.values))))
    return failures


FORMATS = [("ESRI BIL/BIP/BSQ", make_esri_case), ("GridFloat", make_gridfloat),
           ("ENVI", make_envi), ("world file", make_world_case)]


def run(args, rng, root, start):
    cases = []
    for group, make in FORMATS:
        for i in range(CASES_PER_FORMAT):
            case = Case(group, i)
            make(random.Random(rng.getrandbits(64)), case)
            cases.append(case)
    cases += make_srtm_cases(random.Random(rng.getrandbits(64)), root)
    for case in cases:
        write_case(root, case)
    made = time.monotonic()

    single = [c for c in cases if not c.batch_dir]
    batches = {}
    for case in cases:
        if case.batch_dir:
            batches.setdefault(case.batch_dir, []).append(case)
    for folder in batches:
        os.makedirs(folder)
    with ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        done = [pool.submit(convert_batch, args.program, b) for b in batches.values()]
        done += [pool.submit(convert, args.program, c) for c in single]
        for future in done:
            future.result()
    converted = time.monotonic()

    groups = [g for g, _ in FORMATS] + ["SRTM"]
    tally = {g: {"cases": 0, "agreed": 0, "gdal": 0, "ours": 0} for g in groups}
    by_cause = {}
    gdal_explained = {}
    for case in cases:
        judged = classify(case, compare(case))
        t = tally[case.group]
        t["cases"] += 1
        ours = [d for d, faults in judged if faults is None]
        faults = [(d, name) for d, names in judged if names for name in names]
        if not judged:
            t["agreed"] += 1
        elif ours:
            t["ours"] += 1
        else:
            t["gdal"] += 1
        for difference in ours:
            by_cause.setdefault(cause(difference), []).append((case, difference))
        for difference, fault in faults:
            gdal_explained.setdefault(fault, []).append((case, difference))
    compared = time.monotonic()

    print("GDAL %s, seed %d, %s" % (gdal.__version__, args.seed, args.program))
    print()
    print("%-18s %6s %7s %14s %6s" % ("format", "cases", "agreed", "GDAL's faults", "ours"))
    for g in groups:
        t = tally[g]
        print("%-18s %6d %7d %14d %6d" % (g, t["cases"], t["agreed"], t["gdal"], t["ours"]))
    total_ours = sum(t["ours"] for t in tally.values())
    print()
    print("GDAL's own faults (cases):")
    for name, reason, _, _ in GDAL_FAULTS:
        found = {c.label for c, _ in gdal_explained.get(name, [])}
        print("  %4d  %s: %s" % (len(found), name, reason))
    notes = {}
    for case in cases:
        for note in case.notes:
            notes.setdefault(note, []).append(case.label)
    for note, labels in sorted(notes.items()):
        print("agreed, %s: %d (%s)" % (note, len(labels), ", ".join(labels[:5]) + (", …" if len(labels) > 5 else "")))
    if by_cause:
        print()
        print("Disagreements of ours, by cause (%d cases):" % total_ours)
        for key in sorted(by_cause, key=lambda k: (-len(by_cause[k]), k)):
            found = by_cause[key]
            groups_hit = sorted({c.group for c, _ in found})
            print()
            print("== %s: %d (%s)" % (key, len(found), ", ".join(groups_hit)))
            for case, (kind, ours, theirs) in found[:args.examples]:
                print("  %s %s" % (case.label, " ".join("%s=%s" % (k, v) for k, v in case.params.items())))
                if case.header_text():
                    print("    header %s: %s" % (case.header_name, short(case.header_text())))
                print("    %s: ours %s | GDAL's %s" % (kind, short(ours, 400), short(str(theirs), 400)))
    keyword = check_keyword_prj(args.program, root)
    packed = check_archived(args, random.Random(args.seed + 1), cases, root)
    print()
    print("zipped or tarred with every file beside them, converted as the member: %d of %d "
          "write the loose file's bytes" % (packed[1] - len(packed[0]), packed[1]))
    for label, difference in packed[0][:args.examples]:
        print("  %s: %s" % (label, difference))
    print()
    print("keyword .prj in seconds of arc, GDAL reading the grid as the input: %d of %d" % (
        len(KEYWORD_PRJ_CASES) - len({n for n, _ in keyword}), len(KEYWORD_PRJ_CASES)))
    for name, difference in keyword:
        print("  %s: %s" % (name, difference))
    print()
    print("made %.1f s, converted %.1f s, compared %.1f s" % (
        made - start, converted - made, compared - converted))
    return 1 if total_ours or keyword or packed[0] else 0


ARCHIVED_CASES = 60


def check_archived(args, rng, cases, root):
    """A seeded choice of the converted files, each packed with everything
    beside it into a zip or a tar.gz (in a folder there), converted through
    the archive with nothing but the member's path: the grid and its .prj
    must be the loose file's byte for byte (GDAL's reading of the loose file
    was compared above; its own reading through /vsizip/ and /vsitar/ finds
    fewer side files, which is no matter of ours). Returns ([(label, difference)], cases tried)."""
    import tarfile
    import zipfile
    chosen = [c for c in cases if c.exit_code == 0 and c.cells_checked and c.group != "SRTM"]
    chosen = rng.sample(chosen, min(ARCHIVED_CASES, len(chosen)))
    found = []
    for n, case in enumerate(chosen):
        folder = os.path.join(root, "archived-%d" % n)
        os.makedirs(folder)
        names = sorted(os.listdir(case.dir))
        zipped = rng.random() < 0.5
        archive = os.path.join(folder, "dem.zip" if zipped else "dem.tar.gz")
        inner = "in/"
        if zipped:
            with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED) as z:
                for name in names:
                    if os.path.isfile(os.path.join(case.dir, name)):
                        z.write(os.path.join(case.dir, name), inner + name)
        else:
            with tarfile.open(archive, "w:gz") as t:
                for name in names:
                    if os.path.isfile(os.path.join(case.dir, name)):
                        t.add(os.path.join(case.dir, name), inner + name)
        member = archive + "/" + inner + case.input
        base = os.path.join(folder, "grid")
        status, stderr = run_program([args.program, "--no-sync", "-q", "-o", base] + case.options + [member])
        if status != 0:
            found.append((case.label, "refused: " + (stderr or "").strip()))
            continue
        with open(base + ".asc", "rb") as f:
            if f.read() != case.asc_text:
                found.append((case.label, "the grid differs from the loose file's"))
        prj = os.path.exists(base + ".prj")
        if prj != (case.prj_text is not None) or (prj and open(base + ".prj", "rb").read().decode("utf-8", "replace") != case.prj_text):
            found.append((case.label, "the .prj differs from the loose file's"))
    return found, len(chosen)


if __name__ == "__main__":
    sys.exit(main())
