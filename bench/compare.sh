#!/usr/bin/env bash
# Times tarnelo-convert against gdal_translate -of AAIGrid, a naive fprintf
# writer and dd writing as many bytes to the same disk, on terrain-like DEMs
# (4-byte centimetres and 2-byte decimetres), pair by pair in one run; then
# measures tarnelo-convert's peak memory at two DEM sizes.
#
#   bench/compare.sh [--size N] [--big N] [--runs N] [--dir FOLDER]
#
#   --size N    side of the timed DEMs (default 4000)
#   --big N     side of the second memory measurement (default 2 x size)
#   --runs N    timed runs per program (default 5; GDAL gets at most 3)
#   --dir F     where the DEMs and outputs go (default build/bench-data); the
#               disk of this folder is the one dd is timed on
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)

size=4000
big=
runs=5
data="$repo/build/bench-data"
while [ $# -gt 0 ]; do
  case "$1" in
    --size) size=${2:?--size needs a value}; shift 2 ;;
    --big) big=${2:?--big needs a value}; shift 2 ;;
    --runs) runs=${2:?--runs needs a value}; shift 2 ;;
    --dir) data=${2:?--dir needs a value}; shift 2 ;;
    -h|--help) sed -n '2,15p' "$0"; exit 0 ;;
    *) echo "compare.sh: unknown option \"$1\"; see --help" >&2; exit 2 ;;
  esac
done
big=${big:-$((size * 2))}
for value in "$size" "$big" "$runs"; do
  [[ "$value" =~ ^[1-9][0-9]{0,5}$ ]] || { echo "compare.sh: \"$value\" is not a count" >&2; exit 2; }
done

scripts/ensure-packages bench
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARNELO_BUILD_TESTS=OFF >/dev/null
cmake --build build/bench --target tarnelo-convert make_dem naive_writer >/dev/null

mkdir -p "$data"
data=$(cd "$data" && pwd)
# Every command below runs inside the data folder on fixed names, so no
# folder name ever becomes part of a command line that hyperfine splits.
for tool in cli/tarnelo-convert bench/make_dem bench/naive_writer; do
  cp "build/bench/$tool" "$data/"
done
cd "$data"
gdal_translate=$(command -v gdal_translate)

# The ESRI header GDAL reads the raw file through: same frame, corner and
# cell size as ours (its ULXMAP/ULYMAP are the centre of the upper-left cell).
write_header() {  # NAME N BITS PIXELTYPE
  cat >"$1.hdr" <<HDR
BYTEORDER I
LAYOUT BIL
NROWS $2
NCOLS $2
NBANDS 1
NBITS $3
PIXELTYPE $4
ULXMAP 500015
ULYMAP $((2000000 + $2 * 30 - 15))
XDIM 30
YDIM 30
HDR
}

seconds() {  # mean time of a command in hyperfine's CSV
  awk -F, -v name="$2" 'NR > 1 && $1 == name { print $2 }' "$1"
}

peak_mb() {  # peak resident memory of one run, from GNU time
  /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ { printf "%.1f", $2 / 1024 }'
}

# Compares the values of two ESRI grids, ignoring the header and the spacing.
same_values() {
  cmp -s <(awk 'NR > 6' "$1" | tr -s '\t\r\n ' '\n\n\n\n' | sed '/^$/d') \
         <(awk '!/^(ncols|nrows|xllcorner|yllcorner|cellsize|nodata_value)/' "$2" | tr -s ' \n' '\n\n' | sed '/^$/d')
}

report="$data/report.md"
{
  echo "Machine: $(nproc) cores, $(awk '/MemTotal/ { printf "%.0f GB", $2 / 1048576 }' /proc/meminfo) RAM;" \
       "$(gdal_translate --version); $(date -u +%Y-%m-%d)"
  echo
} >"$report"

run_case() {  # NAME TYPE BITS PIXELTYPE UNIT DIVISOR
  local name=$1 type=$2 bits=$3 pixel=$4 unit=$5 divisor=$6
  local raw="${name}_${size}.raw"
  [ -f "$raw" ] || ./make_dem "$size" "$type" "$raw"
  write_header "${name}_${size}" "$size" "$bits" "$pixel"
  local ours="./tarnelo-convert -q --bytes $((bits / 8)) --lines $size --columns $size -u $unit --cellsize 30 --xll 500000 --yll 2000000 -o ours_$name $raw"
  local gdal="$gdal_translate -q -of AAIGrid -ot Float64 -scale 0 $divisor 0 1 -co DECIMAL_PRECISION=6 $raw gdal_$name.asc"
  local naive="./naive_writer $raw $((bits / 8)) $divisor $size $size 500000 2000000 30 naive_$name.asc"
  $ours
  local bytes
  bytes=$(stat -c %s "ours_$name.asc")
  local dd="dd if=/dev/zero of=dd_$name.out bs=1M count=$bytes iflag=count_bytes status=none"

  echo "== $name: ${size} x ${size}, $bytes bytes of output" >&2
  local gdal_runs=$((runs < 3 ? runs : 3))
  # Every program writes a new file: replacing a large one would add the
  # kernel's work of freeing the old one to whichever program came second.
  hyperfine -N --style basic --warmup 1 --runs "$runs" --export-csv "times_$name.csv" \
    --prepare "rm -f ours_$name.asc" -n tarnelo-convert "$ours" \
    --prepare "rm -f dd_$name.out" -n dd "$dd" \
    --prepare "rm -f naive_$name.asc" -n naive-fprintf "$naive" >&2
  hyperfine -N --style basic --warmup 0 --runs "$gdal_runs" --export-csv "times_gdal_$name.csv" \
    --prepare "rm -f gdal_$name.asc" -n gdal_translate "$gdal" >&2
  tail -n +2 "times_gdal_$name.csv" >>"times_$name.csv"

  cmp -s "ours_$name.asc" "naive_$name.asc" || { echo "compare.sh: the naive writer's document differs from ours" >&2; exit 1; }
  same_values "ours_$name.asc" "gdal_$name.asc" || { echo "compare.sh: GDAL wrote other values than ours" >&2; exit 1; }

  local t_ours t_dd t_naive t_gdal
  t_ours=$(seconds "times_$name.csv" tarnelo-convert)
  t_dd=$(seconds "times_$name.csv" dd)
  t_naive=$(seconds "times_$name.csv" naive-fprintf)
  t_gdal=$(seconds "times_$name.csv" gdal_translate)
  local m_ours m_dd m_naive m_gdal
  rm -f "ours_$name.asc" "dd_$name.out" "naive_$name.asc" "gdal_$name.asc"
  m_ours=$(peak_mb $ours)
  m_dd=$(peak_mb $dd)
  m_naive=$(peak_mb $naive)
  m_gdal=$(peak_mb $gdal)
  local samples=$((size * size))
  {
    echo "### $name: $size x $size, $bytes bytes of output"
    echo
    echo "| program | wall time (s) | peak memory (MB) | samples/s (millions) | time / tarnelo-convert |"
    echo "|---|---:|---:|---:|---:|"
    for row in "tarnelo-convert $t_ours $m_ours" "gdal_translate $t_gdal $m_gdal" \
               "naive-fprintf $t_naive $m_naive" "dd $t_dd $m_dd"; do
      set -- $row
      awk -v p="$1" -v t="$2" -v m="$3" -v n="$samples" -v ref="$t_ours" \
        'BEGIN { printf "| %s | %.3f | %s | %.0f | %.2f |\n", p, t, m, n / t / 1e6, t / ref }'
    done
    awk -v g="$t_gdal" -v o="$t_ours" -v d="$t_dd" 'BEGIN {
      printf "\ntarnelo-convert is %.1f times faster than gdal_translate and takes %.2f times dd'"'"'s time.\n\n", g / o, o / d }'
  } >>"$report"
  rm -f "ours_$name.asc" "gdal_$name.asc" "gdal_$name.prj" "naive_$name.asc" "dd_$name.out"
}

run_case int32_cm int32 32 SIGNEDINT cm 100
run_case uint16_dm uint16 16 UNSIGNEDINT dm 10

# Flat memory: the same conversion at a larger size.
{
  echo "### tarnelo-convert's peak memory by DEM size (4-byte samples)"
  echo
  echo "| DEM | raw file (MB) | peak memory (MB) |"
  echo "|---|---:|---:|"
} >>"$report"
for side in "$size" "$big"; do
  raw="int32_cm_${side}.raw"
  [ -f "$raw" ] || ./make_dem "$side" int32 "$raw"
  mb=$(peak_mb ./tarnelo-convert -q --bytes 4 --lines "$side" --columns "$side" -u cm -o memory "$raw")
  echo "| $side x $side | $((side * side * 4 / 1000000)) | $mb |" >>"$report"
  rm -f memory.asc
  [ "$side" = "$size" ] || rm -f "$raw"
done

cat "$report"
