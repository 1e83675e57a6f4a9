#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The poisson maintainers
# The command-line conventions of a program: --help and -h on standard output
# with exit 0, --version as "NAME VERSION", a wrong call refused with exit 2
# and one line on standard error that names what is wrong and points to
# --help. No display is needed for any of them.
# Usage: conventions.sh path/to/program VERSION [wrong-call ...]
#   each wrong call is one string, its arguments separated by blanks, then
#   "|" and what the line names: "1 2 3|unexpected argument '3'"
# In a cross build EMULATOR names the command that runs the program.
set -uo pipefail
program=$1
version=$2
shift 2
name=$(basename "$program")
read -r -a emulator <<<"${EMULATOR:-}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# run ARGS...: sets status, out and err.
run() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "${emulator[@]}" "$program" "$@" >"$work/out" 2>"$work/err" </dev/null
  status=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
}

for option in --help -h; do
  run "$option"
  [ "$status" -eq 0 ] || fail "$name $option exits $status, not 0"
  [[ $out == "usage: $name"* ]] || fail "$name $option: standard output does not start with the usage: ${out:0:60}"
  [ -z "$err" ] || fail "$name $option writes on standard error: $err"
  [ "$(wc -l <"$work/out")" -gt 5 ] || fail "$name $option: no description after the usage"
  echo "$name $option: $(wc -l <"$work/out") lines on standard output"
done

run --version
[ "$status" -eq 0 ] && [ "$out" = "$name $version" ] && [ -z "$err" ] ||
  fail "$name --version: exit $status, output '$out', errors '$err'; want '$name $version'"

# Writing the help into a full device is a failure, not a silent success.
if [ -w /dev/full ]; then
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "${emulator[@]}" "$program" --help >/dev/full 2>/dev/null
  [ $? -eq 1 ] || fail "$name --help >/dev/full does not exit 1"
fi

for wrong in "$@"; do
  call=${wrong%%|*}
  line="$name: ${wrong#*|}; try '$name --help'"
  read -r -a arguments <<<"$call"
  run "${arguments[@]}"
  if [ "$status" -eq 2 ] && [ -z "$out" ] && [ "$(cat "$work/err")" = "$line" ] && [ "$(wc -l <"$work/err")" -eq 1 ]; then
    echo "$name $call: refused with exit 2: $err"
  else
    fail "$name $call: exit $status, output '$out', errors '$err'; want exit 2 and the one line \"$line\""
  fi
done

[ "$failures" -eq 0 ]
