#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The poisson maintainers
# Runs every line of a runs file (locale, a, m, and options if any) with two
# poisson-table commands and requires the same standard output, standard
# error and exit code from both.
#   compare_runs.sh RUNS FIRST-COMMAND... -- SECOND-COMMAND...
set -uo pipefail
runs=$1
shift
first=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  first+=("$1")
  shift
done
shift
second=("$@")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
count=0
differing=0
while read -r locale a m rest; do
  [ -z "$locale" ] || [[ $locale == \#* ]] && continue
  read -r -a options <<<"$rest"
  count=$((count + 1))
  LC_ALL=$locale "${first[@]}" "${options[@]}" "$a" "$m" >"$work/1.out" 2>"$work/1.err"
  echo "exit $?" >>"$work/1.err"
  LC_ALL=$locale "${second[@]}" "${options[@]}" "$a" "$m" >"$work/2.out" 2>"$work/2.err"
  echo "exit $?" >>"$work/2.err"
  if ! cmp -s "$work/1.out" "$work/2.out" || ! cmp -s "$work/1.err" "$work/2.err"; then
    differing=$((differing + 1))
    echo "DIFFERENT: LC_ALL=$locale poisson-table ${options[*]} $a $m"
    diff "$work/1.out" "$work/2.out" | head -n 6
    diff "$work/1.err" "$work/2.err" | head -n 4
  fi
done <"$runs"
echo "$count runs, $differing different"
[ "$differing" -eq 0 ]
