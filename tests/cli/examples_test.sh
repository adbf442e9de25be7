#!/usr/bin/env bash
# Every example of tarnelo-convert in the README and the manual page, run as
# written in a folder holding the files it names, must succeed. Only what no
# test machine has is stood in for: "curl" prints 2000 x 3000 4-byte samples,
# GNU parallel's remote machines are the local one ("--sshlogin :"), and
# "build/release/cli/" is the build under test. The README's Slurm job array
# runs on a real cluster in scripts/test-slurm.
# Usage: examples_test.sh BIN-DIR README MANUAL-PAGE
set -uo pipefail
bin=$(realpath "$1")
readme=$(realpath "$2")
manual=$(realpath "$3")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The README's indented blocks, one command a line once continued lines are
# joined; comments at the end dropped. Blocks of other programs (cmake,
# apt-get) and the Slurm job script are left out.
readme_commands() {
  awk '
    /^    / { line = substr($0, 5)
              if (!inblock) { inblock = 1; script = line ~ /^#!/ }
              if (script) next
              if (pending != "") { line = pending " " line; pending = "" }
              if (line ~ /\\$/) { pending = substr(line, 1, length(line) - 1); next }
              print line; next }
    { pending = ""; inblock = 0 }' "$readme" |
    grep -E '^(tarnelo-convert|build/release/cli/tarnelo-convert|curl |ls )'
}

# The manual page's examples: each .nf ... .fi block, "\-" and "\e" read as
# roff prints them, continued lines joined.
manual_commands() {
  awk '/^\.nf/ { taking = 1; block = ""; next }
       /^\.fi/ { taking = 0; print block; next }
       taking { block = block (block == "" ? "" : "\n") $0 }' "$manual" |
    sed -e 's/\\-/-/g' -e 's/\\e/\\/g' |
    awk '{ if (pending != "") { $0 = pending " " $0; pending = "" }
           if ($0 ~ /\\$/) { pending = substr($0, 1, length($0) - 1); next }
           if ($0 ~ /\|$/) { pending = $0; next }
           print }' |
    grep -E '(^| )tarnelo-convert '
}

# The files the examples name, made the way their producers lay them out.
make_files() {
  python3 - <<'PY'
import os, struct, gzip

def put(name, data):
    os.makedirs(os.path.dirname(name) or ".", exist_ok=True)
    with open(name, "wb") as f:
        f.write(data)

def terrain(lines, columns, base=100):
    return [base + (i * 7 + j * 3) % 400 for i in range(lines) for j in range(columns)]

# The design's raw files, with their frame sizes and a world file.
put("site_m4.raw", struct.pack("<6i", 12345, -50, 0, 1, 2, 3))
put("site_m4.txt", b"2\r\n3\r\n")
put("site_m4.wld", b"30\n0\n0\n-30\n500015\n2000045\n")
for k in range(3):
    put(f"tiles/t{k}_m4.raw", struct.pack("<6i", *range(k, k + 6)))
    put(f"tiles/t{k}_m4.txt", b"2\r\n3\r\n")
    put(f"survey/s{k}_m2.raw", struct.pack("<6H", *range(k, k + 6)))
    put(f"survey/s{k}_m2.txt", b"3\r\n2\r\n")
# An SRTM tile: 1201 x 1201 signed 16-bit big-endian samples.
put("N45E006.hgt", struct.pack(">%dh" % (1201 * 1201), *terrain(1201, 1201)))
# An ESRI BIL raster with its header.
put("dem.bil", struct.pack("<6h", 5, -9999, 7, 8, 9, 10))
put("dem.hdr", b"NROWS 2\nNCOLS 3\nNBITS 16\nPIXELTYPE SIGNEDINT\nBYTEORDER I\n"
               b"ULXMAP 500015\nULYMAP 2000045\nXDIM 30\nYDIM 30\nNODATA -9999\n")
# Three bands of a BIL raster.
put("rgb.bil", bytes(range(18)))
put("rgb.hdr", b"NROWS 2\nNCOLS 3\nNBANDS 3\nNBITS 8\nLAYOUT BIL\n"
               b"ULXMAP 0.5\nULYMAP 1.5\nXDIM 1\nYDIM 1\n")
# An ENVI raster with its header.
put("dem.img", struct.pack("<6f", 1.5, 2.5, 3.5, 4.5, 5.5, 6.5))
put("dem.img.hdr", b"ENVI\nsamples = 3\nlines = 2\nbands = 1\nheader offset = 0\n"
                   b"data type = 4\ninterleave = bsq\nbyte order = 0\n"
                   b"map info = {UTM, 1, 1, 500000, 2000060, 30, 30, 30, North, WGS-84}\n")
# A signed 16-bit big-endian DEM of 2000 x 3000 samples after 512 header bytes.
row = struct.pack(">3000h", *[(j * 5) % 3000 - 100 for j in range(3000)])
put("dem.raw", b"H" * 512 + row * 2000)
# The archives DEMs are downloaded in: an SRTM tile, a NASADEM tile with its
# layers, a sheet of tiles in a folder.
import zipfile
tile = open("N45E006.hgt", "rb").read()
with zipfile.ZipFile("N45E006.SRTMGL1.hgt.zip", "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("N45E006.hgt", tile)
with zipfile.ZipFile("NASADEM_HGT_n45e006.zip", "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("n45e006.hgt", tile)
    z.writestr("n45e006.num", bytes(1201 * 1201))
    z.writestr("n45e006.swb", bytes(1201 * 1201))
with zipfile.ZipFile("L32.zip", "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("L32/N46E006.hgt", tile)
    z.writestr("L32/N46E007.hgt", tile)
# 1000 x 1500 32-bit floats, compressed.
frow = struct.pack("<1500f", *[j * 0.25 for j in range(1500)])
put("dem.raw.gz", gzip.compress(frow * 1000, compresslevel=1))
PY
}

# Stand-ins for what no test machine has.
mkdir -p "$scratch/shims" "$scratch/home/.parallel"
cat > "$scratch/shims/curl" <<'SH'
#!/bin/sh
# 2000 x 3000 4-byte samples, as the README's download gives.
head -c 24000000 /dev/zero
SH
chmod +x "$scratch/shims/curl"
touch "$scratch/home/.parallel/will-cite"

mkdir "$scratch/files"
(cd "$scratch/files" && make_files) || exit 1

failures=0
count=0
run() { # source command
  local source=$1 command=$2 folder
  count=$((count + 1))
  folder=$scratch/run$count
  cp -a "$scratch/files" "$folder"
  command=${command//build\/release\/cli\/tarnelo-convert/tarnelo-convert}
  command=${command//--sshlogin node1,node2,node3/--sshlogin :}
  if ! (cd "$folder" && HOME=$scratch/home PATH=$scratch/shims:$bin:$PATH \
        bash -o pipefail -c "$command" >"$scratch/out" 2>"$scratch/err"); then
    echo "FAILED: $source example: $command" >&2
    sed 's/^/  /' "$scratch/err" >&2
    failures=$((failures + 1))
  fi
  rm -rf "$folder"
}

while IFS= read -r command; do run README "$command"; done < <(readme_commands)
readme_count=$count
while IFS= read -r command; do run "manual page" "$command"; done < <(manual_commands)
[ "$readme_count" -ge 10 ] || { echo "FAILED: only $readme_count README examples found" >&2; failures=$((failures + 1)); }
[ $((count - readme_count)) -ge 5 ] || { echo "FAILED: only $((count - readme_count)) manual page examples found" >&2; failures=$((failures + 1)); }
echo "examples: $count run, $failures failed"
[ "$failures" -eq 0 ]
