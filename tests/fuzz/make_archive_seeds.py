#!/usr/bin/env python3
"""Writes the seeds of fuzz_archive to tests/fuzz/corpus/archive (run again
after changing them; the seeds are committed). Each seed is one byte that
picks the archive's name in archive_fuzz.cpp's kLayouts and whose reading
to follow, then the archive: tiny rasters with their header or frame-size
file, in zip, tar, tar.gz and tar.xz, rasters of two bands in each layout,
an archive inside a zip, and compressed single files. Every archive is
written with fixed times, so the seeds come out byte for byte the same.
"""
import gzip
import io
import pathlib
import struct
import tarfile
import zipfile

# The indexes of kLayouts in archive_fuzz.cpp; DESKTOP added, the members
# are read as the desktop program reads them.
ZIP, TAR, TGZ, GZ, RAW_GZ, BIL_GZ, HGT_GZ, TAR_GZ = range(8)
DESKTOP = 8

# Six 16-bit samples (2 lines of 3), in both byte orders.
SAMPLES = [0, 1, -1, 32767, -32768, 1234]
LITTLE = struct.pack("<6h", *SAMPLES)
BIG = struct.pack(">6h", *SAMPLES)
ESRI_HEADER = b"NROWS 2\nNCOLS 3\nNBITS 16\nPIXELTYPE SIGNEDINT\nBYTEORDER I\nLAYOUT BIL\n" \
              b"ULXMAP 6.0\nULYMAP 46.0\nXDIM 0.5\nYDIM 0.5\nNODATA -32768\n"
ENVI_HEADER = b"ENVI\nsamples = 3\nlines = 2\nbands = 1\nheader offset = 0\ndata type = 2\n" \
              b"interleave = bsq\nbyte order = 1\n" \
              b"map info = {Geographic Lat/Lon, 1, 1, 6.0, 46.0, 0.5, 0.5, WGS-84}\n"
FRAME_SIZE = b"2\r\n3\r\n"
WORLD_FILE = b"0.5\n0\n0\n-0.5\n6.25\n45.75\n"

# Members, in the order they are stored.
DEMS = [
    ("dem.bil", LITTLE), ("dem.hdr", ESRI_HEADER),
    ("dem_m2.raw", LITTLE), ("dem_m2.txt", FRAME_SIZE),
]
FOLDERS = [
    ("L32/", None),
    ("L32/site.img", BIG), ("L32/site.hdr", ENVI_HEADER),
    ("L32/placed_m2.raw", LITTLE), ("L32/placed_m2.rww", WORLD_FILE),
    ("L32/N45E006.hgt", BIG),  # a tile's name, not its size
    ("L32/NASADEM_NUM_n45e006.num", b"\x01\x02"),
    ("L32/readme.txt", b"tiny rasters for fuzzing\n"),
]

# Two bands of 2 x 3 16-bit samples, each layout, read front to back past
# the band not asked for: ENVI headers, and an ESRI one with a gap between
# its bands.
TWO_BANDS = struct.pack("<12h", *range(-6, 6))


def envi_bands(interleave):
    return ("ENVI\nsamples = 3\nlines = 2\nbands = 2\nheader offset = 4\ndata type = 2\n"
            "interleave = %s\nbyte order = 0\n" % interleave).encode()


BANDS = [
    ("bil.img", b"head" + TWO_BANDS), ("bil.hdr", envi_bands("bil")),
    ("bip.img", b"head" + TWO_BANDS), ("bip.hdr", envi_bands("bip")),
    ("bsq.img", b"head" + TWO_BANDS), ("bsq.hdr", envi_bands("bsq")),
    ("gap.bsq", TWO_BANDS[:12] + b"gap!" + TWO_BANDS[12:]),
    ("gap.hdr", b"NROWS 2\nNCOLS 3\nNBANDS 2\nNBITS 16\nLAYOUT BSQ\nBANDGAPBYTES 4\n"),
]

TIME = (2000, 1, 1, 0, 0, 0)


def zipped(members, method=zipfile.ZIP_DEFLATED):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as archive:
        for name, data in members:
            info = zipfile.ZipInfo(name, TIME)
            info.compress_type = method
            if data is None:
                info.external_attr = 0o40755 << 16 | 0x10
                data = b""
            archive.writestr(info, data)
    return out.getvalue()


def tarred(members, mode="w"):
    out = io.BytesIO()
    # xz's smallest dictionary: a reader allocates it whole at each opening.
    options = {"preset": 0} if mode == "w:xz" else {}
    with tarfile.open(fileobj=out, mode=mode, format=tarfile.USTAR_FORMAT, **options) as archive:
        for name, data in members:
            info = tarfile.TarInfo(name.rstrip("/"))
            info.mtime = 0
            if data is None:
                info.type = tarfile.DIRTYPE
                info.mode = 0o755
                archive.addfile(info)
            else:
                info.size = len(data)
                archive.addfile(info, io.BytesIO(data))
    data = out.getvalue()
    # Without the padding to a whole record: the two empty blocks that end
    # an archive are enough, and a small seed keeps the fuzzer's inputs small.
    if mode == "w":
        end = len(data.rstrip(b"\0"))
        data = data[:-(-end // 512) * 512 + 1024]
    return data


def gzipped(data):
    return gzip.compress(data, mtime=0)


SEEDS = {
    "zip": (ZIP, zipped(DEMS)),
    "zip-desktop": (ZIP + DESKTOP, zipped(DEMS)),
    "zip-stored-folders": (ZIP, zipped(FOLDERS, zipfile.ZIP_STORED)),
    "zip-bands": (ZIP, zipped(BANDS)),
    "tgz-bands-desktop": (TGZ + DESKTOP, gzipped(tarred(BANDS))),
    "zip-nested": (ZIP, zipped([("inner.zip", zipped(DEMS))] + DEMS[2:])),
    "zip-nested-only": (ZIP, zipped([("inner.zip", zipped(DEMS))])),
    "tar": (TAR, tarred(DEMS + FOLDERS[:2])),
    "tgz": (TGZ, gzipped(tarred(DEMS))),
    "tar-xz": (TAR_GZ, tarred(FOLDERS, "w:xz")),
    "tar-xz-desktop": (TAR_GZ + DESKTOP, tarred(FOLDERS, "w:xz")),
    "gz": (GZ, gzipped(LITTLE)),
    "gz-raw": (RAW_GZ, gzipped(LITTLE)),
    "gz-raw-desktop": (RAW_GZ + DESKTOP, gzipped(LITTLE)),
    "gz-bil": (BIL_GZ, gzipped(BIG)),
    "gz-hgt": (HGT_GZ, gzipped(BIG)),
}


def main():
    folder = pathlib.Path(__file__).resolve().parent / "corpus" / "archive"
    folder.mkdir(parents=True, exist_ok=True)
    for name, (layout, archive) in SEEDS.items():
        (folder / name).write_bytes(bytes([layout]) + archive)


if __name__ == "__main__":
    main()
