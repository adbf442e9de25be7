#!/usr/bin/env bash
# The bash completion offers what the program reads: for INPUT the raw files
# of every format (and folders), every file where there is none; a file for
# --srs. Run with bash-completion's helpers loaded when they are installed,
# and with plain compgen alone.
# Usage: completion_test.sh COMPLETION-FILE
set -uo pipefail
completion=$(realpath "$1")
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder" || exit 1

failures=0
# What completing the words before the cursor offers, sorted, one a line.
offered() {
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE="${COMP_WORDS[*]}"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _tarnelo_convert tarnelo-convert "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | sed 's:/$::' | LC_ALL=C sort
}
expect() { # what words...
  local what=$1 expected=$2
  shift 2
  local got
  got=$(offered "$@" | tr '\n' ' ')
  if [ "$got" != "$expected" ]; then
    echo "FAILED ($mode): $what: offered \"$got\", expected \"$expected\"" >&2
    failures=$((failures + 1))
  fi
}

check() {
  mkdir tiles
  touch N45E006.hgt dem.bil dem.hdr DEM.FLT scan.Img site_m4.raw site_m4.txt notes.md dem.prj
  expect "raw files of every format and folders" \
    "DEM.FLT N45E006.hgt dem.bil scan.Img site_m4.raw tiles " tarnelo-convert ""
  expect "after an option's value" \
    "DEM.FLT N45E006.hgt dem.bil scan.Img site_m4.raw tiles " tarnelo-convert -u m ""
  expect "what is typed narrows them" "dem.bil " tarnelo-convert de
  expect "a file for --srs" "dem.bil dem.hdr dem.prj " tarnelo-convert --srs dem
  rm -f N45E006.hgt dem.bil DEM.FLT scan.Img site_m4.raw
  expect "every file when no raw file is there" \
    "dem.hdr dem.prj notes.md site_m4.txt tiles " tarnelo-convert ""
  rm -rf ./*
}

mode="plain compgen"
(
  # shellcheck source=/dev/null
  source "$completion"
  check
  exit $failures
) || failures=$?

library=/usr/share/bash-completion/bash_completion
if [ -f "$library" ]; then
  mode="bash-completion"
  (
    # shellcheck source=/dev/null
    source "$library"
    # shellcheck source=/dev/null
    source "$completion"
    check
    exit $failures
  ) || failures=$((failures + $?))
else
  echo "bash-completion not installed: its helpers not tried" >&2
fi
[ "$failures" -eq 0 ] && echo "completion: all offers right"
exit $((failures > 0))
