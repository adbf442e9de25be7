#!/usr/bin/env bash
# Times tarnelo-convert and the desktop program's path through the core
# (bench/desktop_path) against gdal_translate -of AAIGrid, a naive fprintf
# writer and dd writing as many bytes, on terrain-like DEMs (4-byte
# centimetres and 2-byte decimetres); then weighs the peak memory of
# tarnelo-convert and the desktop path at two DEM sizes; then times every
# sample type (u8, i16 big-endian, u16, i32, f32, f64) with its CPU time;
# then an SRTM tile converted loose, zipped and gzipped.
# Prints Markdown for the README. Run by hand: it takes minutes and wants a quiet machine, so CI
# never runs it. Needs no display.
#
# Both front ends flush every output to the disk by default; so does dd
# conv=fsync, against which the default is weighed. tarnelo-convert --no-sync
# is weighed against plain dd and against gdal_translate, which do not flush;
# the default against --no-sync gives what the flushing costs.
#
# The centimetre table has three more rows, timed in the same rounds, for
# what fewer decimals and float samples cost: tarnelo-convert --decimals 3,
# and tarnelo-convert --type f32 -u m and gdal_translate on float32_m, the
# same terrain as 4-byte floats in metres.
#
#   bench/compare.sh [--size N] [--big N] [--runs N] [--dir FOLDER]
#                    [--types-only | --archives-only]
#
#   --size N    side of the timed DEMs (default 4000)
#   --big N     side of the second memory measurement (default 2 x size)
#   --runs N    timed rounds (default 5); gdal_translate and the naive writer,
#               each some seventy times slower, run in at most 3 of them
#   --dir F     where the DEMs and outputs go (default build/bench-data); all
#               programs write to the disk of this folder
#   --types-only  only the table of sample types
#   --archives-only  only the table of the tile read from archives (a tile
#               is 3601 x 3601 whatever --size says)
#
# The programs run interleaved: after a warm-up round, which also checks the
# outputs and measures peak memory, every round runs each program once, in
# an order rotated from round to round, so a slow spell of the shared
# machine hits all of them and every ratio compares runs of the same round.
# Checks: the desktop path and the naive writer write tarnelo-convert's bytes,
# gdal_translate its values (on float32_m too), --decimals 3 its values cut
# to three decimals, and dd as many bytes.
set -euo pipefail
export LC_ALL=C  # a decimal point in EPOCHREALTIME and in awk's numbers
cd "$(dirname "$0")/.."
repo=$(pwd)

size=4000
big=
runs=5
types_only=0
archives_only=0
data="$repo/build/bench-data"
while [ $# -gt 0 ]; do
  case "$1" in
    --size) size=${2:?--size needs a value}; shift 2 ;;
    --big) big=${2:?--big needs a value}; shift 2 ;;
    --runs) runs=${2:?--runs needs a value}; shift 2 ;;
    --dir) data=${2:?--dir needs a value}; shift 2 ;;
    --types-only) types_only=1; shift ;;
    --archives-only) archives_only=1; shift ;;
    -h|--help) awk 'NR > 1 { if (!/^#/) exit; sub(/^# ?/, ""); print }' "$0"; exit 0 ;;
    *) echo "compare.sh: unknown option \"$1\"; see --help" >&2; exit 2 ;;
  esac
done
check_count() {
  [[ "$1" =~ ^[1-9][0-9]{0,5}$ ]] || { echo "compare.sh: \"$1\" is not a count" >&2; exit 2; }
}
check_count "$size"
big=${big:-$((size * 2))}
check_count "$big"
check_count "$runs"
if [ "$types_only" = 1 ] && [ "$archives_only" = 1 ]; then
  echo "compare.sh: --types-only and --archives-only exclude each other" >&2
  exit 2
fi
# The tables of the two DEMs and of memory by size, left out by either option.
all_tables=$(( types_only || archives_only ? 0 : 1 ))

scripts/ensure-packages bench
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DTARNELO_BUILD_BENCH=ON -DTARNELO_BUILD_GUI=OFF -DTARNELO_BUILD_TESTS=OFF >/dev/null
cmake --build build/bench --target tarnelo-convert make_dem naive_writer desktop_path >/dev/null
convert="$repo/build/bench/cli/tarnelo-convert"
desktop="$repo/build/bench/bench/desktop_path"
naive="$repo/build/bench/bench/naive_writer"
make_dem="$repo/build/bench/bench/make_dem"

mkdir -p "$data"
data=$(cd "$data" && pwd)
cd "$data"
# Outputs (files, or folders of them) start with "out_", DEMs made for one
# measurement only with "tmp_"; neither outlives the script, whichever way it
# ends.
trap 'rm -rf -- "$data"/out_* "$data"/tmp_*' EXIT

# The georeference every program is given.
xll=500000
yll=2000000
cell=30
# Slow programs take part in this many rounds at most.
slow_rounds=$((runs < 3 ? runs : 3))
programs=(tarnelo-convert tarnelo-convert-no-sync desktop gdal_translate naive-fprintf dd dd-fsync)
# The centimetre DEM's rounds also time --decimals 3 and the float32_m runs,
# so that their ratios to tarnelo-convert's default run compare runs of the
# same round.
f32_name=float32_m
cm_programs=(tarnelo-convert tarnelo-convert-no-sync tarnelo-convert-d3 tarnelo-convert-f32 desktop
             gdal_translate gdal_translate-f32 naive-fprintf dd dd-fsync)

# The ESRI header GDAL reads the raw file through: same frame, corner and
# cell size as ours (its ULXMAP/ULYMAP are the centre of the upper-left cell).
write_header() {  # RAW N BITS PIXELTYPE
  cat >"${1%.raw}.hdr" <<HDR
BYTEORDER I
LAYOUT BIL
NROWS $2
NCOLS $2
NBANDS 1
NBITS $3
PIXELTYPE $4
ULXMAP $((xll + cell / 2))
ULYMAP $((yll + $2 * cell - cell / 2))
XDIM $cell
YDIM $cell
HDR
}

# Sets cmd to PROGRAM's command on the current dataset and out to the files
# it writes.
command_of() {  # PROGRAM
  case $1 in
    tarnelo-convert)
      cmd=("$convert" -q --bytes "$bytes" --lines "$side" --columns "$side" -u "$unit"
           --cellsize "$cell" --xll "$xll" --yll "$yll" -o "out_convert_$name.asc" "$raw")
      out=("out_convert_$name.asc") ;;
    tarnelo-convert-no-sync)
      cmd=("$convert" -q --no-sync --bytes "$bytes" --lines "$side" --columns "$side" -u "$unit"
           --cellsize "$cell" --xll "$xll" --yll "$yll" -o "out_convert_ns_$name.asc" "$raw")
      out=("out_convert_ns_$name.asc") ;;
    tarnelo-convert-d3)
      cmd=("$convert" -q --bytes "$bytes" --lines "$side" --columns "$side" -u "$unit"
           --cellsize "$cell" --xll "$xll" --yll "$yll" --decimals 3 -o "out_convert_d3_$name.asc" "$raw")
      out=("out_convert_d3_$name.asc") ;;
    tarnelo-convert-f32)
      cmd=("$convert" -q --type f32 --lines "$side" --columns "$side" -u m
           --cellsize "$cell" --xll "$xll" --yll "$yll" -o "out_convert_f32_$name.asc" "$f32_raw")
      out=("out_convert_f32_$name.asc") ;;
    desktop)
      cmd=("$desktop" "$raw" "$side" "$side" "$unit" "$xll" "$yll" "$cell" "out_desktop_$name.asc")
      out=("out_desktop_$name.asc") ;;
    gdal_translate)
      cmd=(gdal_translate -q -of AAIGrid -ot Float64 -scale 0 "$divisor" 0 1
           -co DECIMAL_PRECISION=6 "$raw" "out_gdal_$name.asc")
      out=("out_gdal_$name.asc" "out_gdal_$name.prj" "out_gdal_$name.asc.aux.xml") ;;
    gdal_translate-f32)  # metres already: no scaling
      cmd=(gdal_translate -q -of AAIGrid -ot Float64 -co DECIMAL_PRECISION=6 "$f32_raw"
           "out_gdal_f32_$name.asc")
      out=("out_gdal_f32_$name.asc" "out_gdal_f32_$name.prj" "out_gdal_f32_$name.asc.aux.xml") ;;
    naive-fprintf)
      cmd=("$naive" "$raw" "$bytes" "$divisor" "$side" "$side" "$xll" "$yll" "$cell"
           "out_naive_$name.asc")
      out=("out_naive_$name.asc") ;;
    dd)
      cmd=(dd if=/dev/zero "of=out_dd_$name" bs=1M "count=$output_bytes" iflag=count_bytes
           status=none)
      out=("out_dd_$name") ;;
    dd-fsync)
      cmd=(dd if=/dev/zero "of=out_ddsync_$name" bs=1M "count=$output_bytes" iflag=count_bytes
           conv=fsync status=none)
      out=("out_ddsync_$name") ;;
  esac
}

is_slow() { [[ "$1" == gdal_translate* ]] || [ "$1" = naive-fprintf ]; }

# Whether the slow programs run in round R: in slow_rounds of the rounds,
# spread over the whole run rather than bunched at its start.
slow_round() { (( ($1 * slow_rounds) % runs < slow_rounds )); }

# Runs PROGRAM once under GNU time, keeping its output; its peak resident
# memory in KiB goes to peaks.tsv.
measured_run() {  # PROGRAM
  command_of "$1"
  rm -f -- "${out[@]}"
  /usr/bin/time -v -o out_time "${cmd[@]}" || { echo "compare.sh: $1 failed on $raw" >&2; exit 1; }
  awk -F': ' -v p="$1" -v n="$name" -v s="$side" \
    '/Maximum resident set size/ { printf "%s\t%s\t%s\t%s\n", n, s, p, $2 }' out_time >>peaks.tsv
  rm -f out_time
}

peak_kib() {  # NAME SIDE PROGRAM
  awk -F'\t' -v n="$1" -v s="$2" -v p="$3" '$1 == n && $2 == s && $3 == p { k = $4 } END { print k }' peaks.tsv
}

# Runs PROGRAM once, timed from just before it starts to just after it ends;
# its output is removed before the next program starts, so that none of
# them pays for freeing another's pages. Before it, untimed, dd writes and
# removes as many bytes: on a virtual machine, whichever program first filled
# the page cache after a few seconds without doing so (after gdal_translate
# or the naive writer) took longer, dd 0.3 s instead of 0.04 s for 187 MB;
# this way every program starts from the same recently used memory.
timed_run() {  # ROUND PROGRAM
  command_of "$2"
  rm -f -- "${out[@]}"
  dd if=/dev/zero of=out_prime bs=1M "count=$output_bytes" iflag=count_bytes status=none
  rm -f out_prime
  local start=${EPOCHREALTIME/./}
  "${cmd[@]}" || { echo "compare.sh: $2 failed on $raw in round $1" >&2; exit 1; }
  local end=${EPOCHREALTIME/./}
  rm -f -- "${out[@]}"
  printf '%s\t%s\t%s\n' "$1" "$2" "$((end - start))" >>"times_$name.tsv"
}

# The values of two ESRI grids, ignoring the header and the spacing.
same_values() {
  cmp -s <(awk 'NR > 6' "$1" | tr -s '\t\r\n ' '\n\n\n\n' | sed '/^$/d') \
         <(awk '!/^(ncols|nrows|xllcorner|yllcorner|cellsize|nodata_value)/' "$2" | tr -s ' \r\n' '\n\n\n' | sed '/^$/d')
}

# Awk functions both reports use: summary(values, count) puts the median,
# smallest and largest of values[1..count] into med, lo and hi.
awk_summary='
  function sorted(list, count,   i, j, v) {
    for (i = 2; i <= count; i++) {
      v = list[i]
      for (j = i - 1; j >= 1 && list[j] > v; j--) list[j + 1] = list[j]
      list[j + 1] = v
    }
  }
  function summary(values, count) {
    sorted(values, count)
    med = count % 2 ? values[(count + 1) / 2] : (values[count / 2] + values[count / 2 + 1]) / 2
    lo = values[1]
    hi = values[count]
  }
'

mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }

rm -f peaks.tsv
report="$data/report.md"
{
  echo "Machine: $(nproc) cores ($(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)), $(awk '/MemTotal/ { printf "%.0f GB", $2 / 1048576 }' /proc/meminfo) RAM;" \
       "$(gdal_translate --version); $(date -u +%Y-%m-%d);" \
       "outputs on $(df --output=fstype . | tail -n 1 | tr -d ' ');" \
       "tarnelo-convert (by default), the desktop path and dd conv=fsync flush their output to the disk, the others do not;" \
       "1-minute load average at the start $(cut -d ' ' -f 1 /proc/loadavg)."
  echo
} >"$report"

run_case() {  # NAME TYPE BITS PIXELTYPE UNIT DIVISOR SUFFIX [PROGRAM...]
  name=$1 unit=$5 divisor=$6 side=$size
  local type=$2 bits=$3 pixel=$4 suffix=$7
  shift 7
  local chosen=("$@")
  [ ${#chosen[@]} -gt 0 ] || chosen=("${programs[@]}")
  local programs=("${chosen[@]}")
  bytes=$((bits / 8))
  raw="${name}_${size}_${suffix}.raw"
  [ -f "$raw" ] || "$make_dem" "$size" "$type" "$raw"
  write_header "$raw" "$size" "$bits" "$pixel"
  local samples=$((size * size))

  echo "== $name: $size x $size: warm-up, checks and peak memory" >&2
  output_bytes=0  # dd's turn comes after tarnelo-convert's, which sets it
  for program in "${programs[@]}"; do
    measured_run "$program"
    if [ "$program" = tarnelo-convert ]; then output_bytes=$(stat -c %s "out_convert_$name.asc"); fi
  done
  cmp -s "out_convert_$name.asc" "out_convert_ns_$name.asc" \
    || { echo "compare.sh: --no-sync changed tarnelo-convert's output" >&2; exit 1; }
  [ "$(stat -c %s "out_ddsync_$name")" = "$output_bytes" ] \
    || { echo "compare.sh: dd conv=fsync wrote another number of bytes than tarnelo-convert" >&2; exit 1; }
  cmp -s "out_convert_$name.asc" "out_desktop_$name.asc" \
    || { echo "compare.sh: the desktop path's output differs from tarnelo-convert's" >&2; exit 1; }
  cmp -s "out_convert_$name.asc" "out_naive_$name.asc" \
    || { echo "compare.sh: the naive writer's output differs from tarnelo-convert's" >&2; exit 1; }
  same_values "out_convert_$name.asc" "out_gdal_$name.asc" \
    || { echo "compare.sh: GDAL wrote other values than tarnelo-convert" >&2; exit 1; }
  [ "$(stat -c %s "out_dd_$name")" = "$output_bytes" ] \
    || { echo "compare.sh: dd wrote another number of bytes than tarnelo-convert" >&2; exit 1; }
  local has=" ${programs[*]} " d3_bytes="" f32_bytes=""
  if [[ "$has" == *" tarnelo-convert-d3 "* ]]; then
    # Centimetres leave the last four of six decimals zero, so --decimals 3
    # must write the default output less three zeros a value.
    d3_bytes=$(stat -c %s "out_convert_d3_$name.asc")
    [ "$d3_bytes" = $((output_bytes - 3 * samples)) ] \
      && sed 's/000\t/\t/g' "out_convert_$name.asc" | cmp -s - "out_convert_d3_$name.asc" \
      || { echo "compare.sh: --decimals 3 wrote other than the default output cut to three decimals" >&2; exit 1; }
  fi
  if [[ "$has" == *" tarnelo-convert-f32 "* ]]; then
    f32_bytes=$(stat -c %s "out_convert_f32_$name.asc")
    same_values "out_convert_f32_$name.asc" "out_gdal_f32_$name.asc" \
      || { echo "compare.sh: GDAL wrote other values than tarnelo-convert from $f32_raw" >&2; exit 1; }
  fi
  rm -f -- out_*

  rm -f "times_$name.tsv"
  local round k n=${#programs[@]}
  for ((round = 0; round < runs; round++)); do
    echo "== $name: round $((round + 1)) of $runs" >&2
    for ((k = 0; k < n; k++)); do
      local program=${programs[(round + k) % n]}
      if is_slow "$program" && ! slow_round "$round"; then continue; fi
      timed_run "$round" "$program"
    done
  done

  local peaks=""
  for program in "${programs[@]}"; do
    peaks+="$program=$(peak_kib "$name" "$size" "$program") "
  done
  awk -F'\t' -v name="$name" -v side="$size" -v samples="$samples" -v out_bytes="$output_bytes" \
      -v peaks="$peaks" -v program_list="${programs[*]}" -v d3_bytes="$d3_bytes" \
      -v f32_bytes="$f32_bytes" -v f32_name="$f32_name" "$awk_summary"'
    function ratio_text(m, l, h,   f) {
      f = m >= 10 ? "%.1f (%.1f–%.1f)" : "%.2f (%.2f–%.2f)"
      return sprintf(f, m, l, h)
    }
    # Median (min–max) over the rounds both programs ran in of a / b.
    function ratio(a, b,   r, count, values) {
      count = 0
      for (r = 0; r <= last; r++)
        if ((r, a) in t && (r, b) in t) values[++count] = t[r, a] / t[r, b]
      rounds_of_ratio = count
      summary(values, count)
      return ratio_text(med, lo, hi)
    }
    { t[$1, $2] = $3 / 1e6; if ($1 > last) last = $1 }
    END {
      label["tarnelo-convert"] = "tarnelo-convert"
      label["desktop"] = "desktop path"
      label["gdal_translate"] = "gdal_translate"
      label["naive-fprintf"] = "naive-fprintf"
      label["dd"] = "dd"
      label["dd-fsync"] = "dd conv=fsync"
      label["tarnelo-convert-no-sync"] = "tarnelo-convert --no-sync"
      label["tarnelo-convert-d3"] = "tarnelo-convert --decimals 3"
      label["tarnelo-convert-f32"] = "tarnelo-convert --type f32 -u m, " f32_name
      label["gdal_translate-f32"] = "gdal_translate, " f32_name
      split(peaks, pairs, " ")
      for (i in pairs) { split(pairs[i], kv, "="); peak[kv[1]] = kv[2] }
      n = split(program_list, program, " ")

      printf "### %s: %d x %d, %d bytes of output\n\n", name, side, side, out_bytes
      print "| program | rounds | wall time (s): median (min–max) | samples/s (millions) | peak memory (MiB) | time / tarnelo-convert: median (min–max) |"
      print "|---|---:|---:|---:|---:|---:|"
      for (i = 1; i <= n; i++) {
        p = program[i]
        against_convert = ratio(p, "tarnelo-convert")  # before summary() below reuses med, lo, hi
        count = 0
        delete values
        for (r = 0; r <= last; r++) if ((r, p) in t) values[++count] = t[r, p]
        summary(values, count)
        printf "| %s | %d | %.3f (%.3f–%.3f) | %.0f | %.1f | %s |\n", label[p], count, med, lo, hi,
               samples / med / 1e6, peak[p] / 1024, against_convert
      }
      to_dd = ratio("tarnelo-convert", "dd-fsync"); dd_rounds = rounds_of_ratio
      plain_to_dd = ratio("tarnelo-convert-no-sync", "dd"); plain_dd_rounds = rounds_of_ratio
      sync_cost = ratio("tarnelo-convert", "tarnelo-convert-no-sync"); sync_rounds = rounds_of_ratio
      desktop = ratio("desktop", "tarnelo-convert"); desktop_rounds = rounds_of_ratio
      gdal = ratio("gdal_translate", "tarnelo-convert-no-sync"); gdal_rounds = rounds_of_ratio
      printf "\nPer round, median (min–max): tarnelo-convert takes %s times the time of dd conv=fsync " \
             "(%d rounds), and with --no-sync %s times plain dd'"'"'s (%d rounds); flushing to the disk " \
             "makes it take %s times as long as with --no-sync (%d rounds); the desktop path takes %s times " \
             "tarnelo-convert'"'"'s time (%d rounds), gdal_translate %s times that of tarnelo-convert " \
             "--no-sync (%d rounds).\n\n", to_dd, dd_rounds, plain_to_dd, plain_dd_rounds, sync_cost,
             sync_rounds, desktop, desktop_rounds, gdal, gdal_rounds
      if (f32_bytes != "") {
        f32 = ratio("tarnelo-convert-f32", "tarnelo-convert"); f32_rounds = rounds_of_ratio
        d3 = ratio("tarnelo-convert-d3", "tarnelo-convert"); d3_rounds = rounds_of_ratio
        gdal_f32 = ratio("gdal_translate-f32", "tarnelo-convert-f32"); gdal_f32_rounds = rounds_of_ratio
        printf "%s is the same terrain as 4-byte floats in metres (the centimetres divided by 100), " \
               "%d bytes of output; with --decimals 3, %s writes %d bytes. Per round, median (min–max): " \
               "tarnelo-convert takes %s times as long on %s as on %s (%d rounds), %s times as long " \
               "with --decimals 3 (%d rounds); gdal_translate on %s %s times tarnelo-convert'"'"'s " \
               "time on it (%d rounds).\n\n", f32_name, f32_bytes, name, d3_bytes, f32, f32_name, name,
               f32_rounds, d3, d3_rounds, f32_name, gdal_f32, gdal_f32_rounds
      }
    }' "times_$name.tsv" >>"$report"
}

if [ "$all_tables" = 1 ]; then
  f32_raw="${f32_name}_${size}_f4.raw"
  [ -f "$f32_raw" ] || "$make_dem" "$size" float32 "$f32_raw"
  write_header "$f32_raw" "$size" 32 FLOAT
  run_case int32_cm int32 32 SIGNEDINT cm 100 m4 "${cm_programs[@]}"
  run_case uint16_dm uint16 16 UNSIGNEDINT dm 10 m2
fi

# bash's own time gives the CPU time to the millisecond (GNU time's to the
# hundredth), and adds no process of its own to the wall time.
TIMEFORMAT='%3U %3S'

if [ "$archives_only" = 0 ]; then
# Every sample type: the same terrain as u8, i16 big-endian, u16, i32, f32 and
# f64, each converted with --no-sync (weighed against plain dd writing as many
# bytes) and by default (against dd conv=fsync), in interleaved rounds of
# their own. CPU time (user + system) holds steady where wall
# time does not on a shared machine; each type's is weighed against i32's in
# the same round.
type_cases=(  # NAME MAKE_DEM_TYPE OPTIONS
  "u8|uint8|-t u8 -u m"
  "i16 big-endian|int16be|-t i16 --byte-order big -u dm"
  "u16|uint16|-t u16 -u dm"
  "i32|int32|-t i32 -u cm"
  "f32|float32|-t f32 -u m"
  "f64|float64|-t f64 -u m"
)
rm -f types.tsv
declare -A type_bytes=()
for k in "${!type_cases[@]}"; do
  IFS='|' read -r tname ttype _ <<<"${type_cases[$k]}"
  traw="type_${ttype}_${size}.raw"
  [ -f "$traw" ] || "$make_dem" "$size" "$ttype" "$traw"
done
# Sets cmd for the K-th type case and VARIANT: no-sync, default, dd or dd-fsync.
type_command() {  # K VARIANT
  local tname ttype topts
  IFS='|' read -r tname ttype topts <<<"${type_cases[$1]}"
  local traw="type_${ttype}_${size}.raw" tout="out_type_$1.asc"
  case $2 in
    no-sync) cmd=("$convert" -q --no-sync $topts --lines "$size" --columns "$size" --cellsize "$cell"
                  --xll "$xll" --yll "$yll" -o "$tout" "$traw") ;;
    default) cmd=("$convert" -q $topts --lines "$size" --columns "$size" --cellsize "$cell"
                  --xll "$xll" --yll "$yll" -o "$tout" "$traw") ;;
    dd) cmd=(dd if=/dev/zero "of=$tout" bs=1M "count=${type_bytes[$1]}" iflag=count_bytes status=none) ;;
    dd-fsync) cmd=(dd if=/dev/zero "of=$tout" bs=1M "count=${type_bytes[$1]}" iflag=count_bytes
                   conv=fsync status=none) ;;
  esac
}
echo "== sample types: $size x $size: warm-up and checks" >&2
for k in "${!type_cases[@]}"; do
  type_command "$k" no-sync
  "${cmd[@]}" || { echo "compare.sh: tarnelo-convert failed on ${cmd[-1]}" >&2; exit 1; }
  type_bytes[$k]=$(stat -c %s "out_type_$k.asc")
  cp "out_type_$k.asc" out_type_reference.asc
  type_command "$k" default
  "${cmd[@]}" && cmp -s "out_type_$k.asc" out_type_reference.asc \
    || { echo "compare.sh: the default run and --no-sync differ on ${cmd[-1]}" >&2; exit 1; }
  rm -f out_type_*
done
variants=(no-sync default dd dd-fsync)
for ((round = 0; round < runs; round++)); do
  echo "== sample types: round $((round + 1)) of $runs" >&2
  jobs_list=()
  for k in "${!type_cases[@]}"; do for v in "${variants[@]}"; do jobs_list+=("$k $v"); done; done
  n=${#jobs_list[@]}
  for ((j = 0; j < n; j++)); do
    read -r k v <<<"${jobs_list[(round * 5 + j) % n]}"
    type_command "$k" "$v"
    dd if=/dev/zero of=out_prime bs=1M "count=${type_bytes[$k]}" iflag=count_bytes status=none
    rm -f out_prime
    start=${EPOCHREALTIME/./}
    { time "${cmd[@]}" 2>&3; } 3>&2 2>out_cpu || { echo "compare.sh: ${cmd[0]} failed" >&2; exit 1; }
    end=${EPOCHREALTIME/./}
    printf '%s\t%s\t%s\t%s\t%s\n' "$round" "$k" "$v" "$((end - start))" \
      "$(awk 'END { printf "%d", ($1 + $2) * 1e6 }' out_cpu)" >>types.tsv
    rm -f out_cpu "out_type_$k.asc"
  done
done
names=""
for k in "${!type_cases[@]}"; do
  IFS='|' read -r tname ttype topts <<<"${type_cases[$k]}"
  names+="$k|$tname|$topts|${type_bytes[$k]};"
done
awk -F'\t' -v cases="$names" -v side="$size" "$awk_summary"'
  function ratio_text(m, l, h) { return sprintf("%.2f (%.2f–%.2f)", m, l, h) }
  # Median (min–max) over the rounds of column COL of (ka, va) / (kb, vb).
  function ratio(ka, va, kb, vb, col,   r, count, values) {
    count = 0
    for (r = 0; r <= last; r++)
      if ((r, ka, va) in wall && (r, kb, vb) in wall)
        values[++count] = col == "cpu" ? cpu[r, ka, va] / cpu[r, kb, vb] : wall[r, ka, va] / wall[r, kb, vb]
    summary(values, count)
    return ratio_text(med, lo, hi)
  }
  function median_of(k, v, col,   r, count, values) {
    count = 0
    for (r = 0; r <= last; r++) if ((r, k, v) in wall) values[++count] = col == "cpu" ? cpu[r, k, v] : wall[r, k, v]
    summary(values, count)
    return sprintf("%.3f (%.3f–%.3f)", med, lo, hi)
  }
  { wall[$1, $2, $3] = $4 / 1e6; cpu[$1, $2, $3] = $5 / 1e6; if ($1 > last) last = $1 }
  END {
    n = split(cases, list, ";")
    for (i = 1; i < n; i++) { split(list[i], f, "|"); label[f[1]] = f[2]; opts[f[1]] = f[3]; bytes[f[1]] = f[4]; if (f[2] == "i32") ref = f[1] }
    printf "### Every sample type: %d x %d, the same terrain, %d rounds\n\n", side, side, last + 1
    print "| samples | options | bytes of output | CPU time, --no-sync (s) | CPU time / i32 | wall, --no-sync (s) | --no-sync / dd | CPU time, default (s) | wall, default (s) | default / dd conv=fsync |"
    print "|---|---|---:|---:|---:|---:|---:|---:|---:|---:|"
    for (k = 0; k < n - 1; k++) {
      printf "| %s | `%s` | %d | %s | %s | %s | %s | %s | %s | %s |\n", label[k], opts[k], bytes[k],
             median_of(k, "no-sync", "cpu"), ratio(k, "no-sync", ref, "no-sync", "cpu"),
             median_of(k, "no-sync", "wall"), ratio(k, "no-sync", k, "dd", "wall"),
             median_of(k, "default", "cpu"), median_of(k, "default", "wall"),
             ratio(k, "default", k, "dd-fsync", "wall")
    }
    print "\nMedian (min–max) over the rounds; every ratio compares runs of the same round. dd writes as many bytes as the type'"'"'s output.\n"
  }' types.tsv >>"$report"
rm -f types.tsv
fi

if [ "$types_only" = 0 ]; then
# An SRTM tile of 1 arc-second (3601 x 3601 big-endian 16-bit samples, the
# tiled terrain in whole metres) converted loose, from the zip it comes in
# when downloaded (deflated, its one member N45E006.hgt) and gzipped alone,
# each with --no-sync into a folder of its own, where the grid is named
# after the tile; the three must write the same bytes. A member is unpacked
# as it is read, so what unpacking costs shows as time beyond the loose
# tile's in the same round; CPU time too, which holds steady on a shared
# machine where wall time does not.
tile=N45E006
tile_side=3601
mkdir -p srtm
[ -f "srtm/$tile.hgt" ] || "$make_dem" "$tile_side" tiles16be "srtm/$tile.hgt"
if ! [ "srtm/$tile.SRTMGL1.hgt.zip" -nt "srtm/$tile.hgt" ]; then
  rm -f tmp_tile.zip
  zip -q -j -X tmp_tile.zip "srtm/$tile.hgt" && mv tmp_tile.zip "srtm/$tile.SRTMGL1.hgt.zip"
fi
if ! [ "srtm/$tile.hgt.gz" -nt "srtm/$tile.hgt" ]; then
  gzip -n -c "srtm/$tile.hgt" >tmp_tile.gz && mv tmp_tile.gz "srtm/$tile.hgt.gz"
fi
archive_inputs=(loose zip gzip)
declare -A archive_path=([loose]="srtm/$tile.hgt" [zip]="srtm/$tile.SRTMGL1.hgt.zip"
                         [gzip]="srtm/$tile.hgt.gz")
declare -A archive_peak=()
archive_command() {  # INPUT
  cmd=("$convert" -q --no-sync "${archive_path[$1]}" -O "out_archive_$1")
}
echo "== archives: SRTM tile $tile_side x $tile_side: warm-up, checks and peak memory" >&2
for input in "${archive_inputs[@]}"; do
  archive_command "$input"
  /usr/bin/time -v -o out_time "${cmd[@]}" \
    || { echo "compare.sh: tarnelo-convert failed on ${archive_path[$input]}" >&2; exit 1; }
  archive_peak[$input]=$(awk -F': ' '/Maximum resident set size/ { print $2 }' out_time)
  rm -f out_time
done
for input in zip gzip; do
  for file in "$tile.asc" "$tile.prj"; do
    cmp -s "out_archive_loose/$file" "out_archive_$input/$file" \
      || { echo "compare.sh: $file from ${archive_path[$input]} differs from the loose tile's" >&2; exit 1; }
  done
done
archive_bytes=$(stat -c %s "out_archive_loose/$tile.asc")
rm -rf out_archive_*
rm -f archives.tsv
for ((round = 0; round < runs; round++)); do
  echo "== archives: round $((round + 1)) of $runs" >&2
  n=${#archive_inputs[@]}
  for ((k = 0; k < n; k++)); do
    input=${archive_inputs[(round + k) % n]}
    archive_command "$input"
    dd if=/dev/zero of=out_prime bs=1M "count=$archive_bytes" iflag=count_bytes status=none
    rm -f out_prime
    start=${EPOCHREALTIME/./}
    { time "${cmd[@]}" 2>&3; } 3>&2 2>out_cpu \
      || { echo "compare.sh: tarnelo-convert failed on ${archive_path[$input]}" >&2; exit 1; }
    end=${EPOCHREALTIME/./}
    printf '%s\t%s\t%s\t%s\n' "$round" "$input" "$((end - start))" \
      "$(awk 'END { printf "%d", ($1 + $2) * 1e6 }' out_cpu)" >>archives.tsv
    rm -rf out_cpu "out_archive_$input"
  done
done
facts=""
for input in "${archive_inputs[@]}"; do
  facts+="$input|$(stat -c %s "${archive_path[$input]}")|${archive_peak[$input]};"
done
awk -F'\t' -v facts="$facts" -v tile="$tile" -v side="$tile_side" -v out_bytes="$archive_bytes" \
    "$awk_summary"'
  function ratio_text(m, l, h) { return sprintf("%.2f (%.2f–%.2f)", m, l, h) }
  # Median (min–max) over the rounds of column COL of a / b.
  function ratio(a, b, col,   r, count, values) {
    count = 0
    for (r = 0; r <= last; r++)
      if ((r, a) in wall && (r, b) in wall)
        values[++count] = col == "cpu" ? cpu[r, a] / cpu[r, b] : wall[r, a] / wall[r, b]
    summary(values, count)
    return ratio_text(med, lo, hi)
  }
  function median_of(a, col,   r, count, values) {
    count = 0
    for (r = 0; r <= last; r++) if ((r, a) in wall) values[++count] = col == "cpu" ? cpu[r, a] : wall[r, a]
    summary(values, count)
    return sprintf("%.3f (%.3f–%.3f)", med, lo, hi)
  }
  { wall[$1, $2] = $3 / 1e6; cpu[$1, $2] = $4 / 1e6; if ($1 > last) last = $1 }
  END {
    label["loose"] = "`" tile ".hgt`, loose"
    label["zip"] = "`" tile ".SRTMGL1.hgt.zip`, deflated"
    label["gzip"] = "`" tile ".hgt.gz`"
    n = split(facts, list, ";")
    printf "### An SRTM tile from archives: %d x %d, %d bytes of output, %d rounds\n\n", side, side,
           out_bytes, last + 1
    print "| input | bytes | wall time (s): median (min–max) | time / loose | CPU time (s) | CPU time / loose | peak memory (MiB) |"
    print "|---|---:|---:|---:|---:|---:|---:|"
    for (i = 1; i < n; i++) {
      split(list[i], f, "|")
      printf "| %s | %d | %s | %s | %s | %s | %.1f |\n", label[f[1]], f[2], median_of(f[1], "wall"),
             ratio(f[1], "loose", "wall"), median_of(f[1], "cpu"), ratio(f[1], "loose", "cpu"),
             f[3] / 1024
    }
    printf "\nEach converted with tarnelo-convert --no-sync into a folder of its own; the three grids " \
           "and their .prj files are the same bytes. Median (min–max) over the rounds; every ratio " \
           "compares runs of the same round. From the zip the conversion takes %s times the loose " \
           "tile'"'"'s time, gzipped %s times; the aim is at most 1.3.\n\n",
           ratio("zip", "loose", "wall"), ratio("gzip", "loose", "wall")
  }' archives.tsv >>"$report"
rm -f archives.tsv
fi

if [ "$all_tables" = 1 ]; then
# Memory by DEM size: tarnelo-convert streams, so its peak stays flat; the
# desktop path holds the grid, 4 bytes a sample whatever the raw sample width.
if [ "$big" != "$size" ]; then
  echo "== peak memory at $big x $big" >&2
  for dataset in "int32_cm int32 4 cm m4" "uint16_dm uint16 2 dm m2"; do
    read -r name type bytes unit suffix <<<"$dataset"
    side=$big
    raw="tmp_${name}_${big}_${suffix}.raw"
    "$make_dem" "$big" "$type" "$raw"
    for program in tarnelo-convert desktop; do
      measured_run "$program"
      rm -f -- "${out[@]}"
    done
    rm -f -- "$raw" "${raw%.raw}.txt"
  done
fi
{
  echo "### Peak memory by DEM size"
  echo
  echo "| DEM | raw file (MiB) | tarnelo-convert peak (MiB) | desktop path peak (MiB) |"
  echo "|---|---:|---:|---:|"
  for dataset in "int32_cm 4" "uint16_dm 2"; do
    read -r name bytes <<<"$dataset"
    for side in $(printf '%s\n' "$size" "$big" | sort -nu); do
      echo "| $side x $side, $bytes-byte samples | $(mib $((side * side * bytes / 1024)))" \
           "| $(mib "$(peak_kib "$name" "$side" tarnelo-convert)")" \
           "| $(mib "$(peak_kib "$name" "$side" desktop)") |"
    done
  done
  if [ "$big" != "$size" ]; then
    # The growth per added sample between the two sizes: the constant part
    # (program, libraries, the pipeline's buffers) drops out.
    growth() {  # NAME PROGRAM
      awk -v a="$(peak_kib "$1" "$size" "$2")" -v b="$(peak_kib "$1" "$big" "$2")" \
          -v s="$size" -v l="$big" \
          'BEGIN { g = (b - a) * 1024 / (l * l - s * s); if (g < 0.005 && g > -0.005) g = 0; printf "%.2f", g }'
    }
    echo
    echo "From $size x $size to $big x $big, the desktop path's peak memory grows by" \
         "$(growth int32_cm desktop) bytes per added sample for 4-byte samples and" \
         "$(growth uint16_dm desktop) for 2-byte samples; tarnelo-convert's by" \
         "$(growth int32_cm tarnelo-convert) and $(growth uint16_dm tarnelo-convert)."
  fi
} >>"$report"
fi
rm -f peaks.tsv

cat "$report"
