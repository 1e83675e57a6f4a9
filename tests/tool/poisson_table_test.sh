#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The poisson maintainers
# poisson-table as a user runs it: rows on standard output, the error text on
# standard error, and the exit code. The arguments are the command that runs
# the tool (in a cross build: the emulator, its options, then the tool).
# Expected rows are the worked rows of the row format; the overflow at
# a = -6000 comes after row 3439 (|a| + k ln|a| - ln((k-1)!) passes
# ln(largest Extended) between k = 3439 and 3440).
set -uo pipefail
tool=("$@")
failures=0

# expect NAME EXIT STDOUT STDERR -- ARGUMENTS...: runs the tool with the
# arguments (and the environment already exported) and compares.
expect() {
  local name=$1 exit_code=$2 out=$3 err=$4
  shift 5
  local got_out got_err status
  got_err=$(mktemp)
  got_out=$("${tool[@]}" "$@" 2>"$got_err")
  status=$?
  if [ "$status" != "$exit_code" ] || [ "$got_out" != "$out" ] || [ "$(cat "$got_err")" != "$err" ]; then
    echo "FAILED $name: exit $status (expected $exit_code)"
    echo "  stdout: $(printf '%s' "$got_out" | head -c 300)"
    echo "  stderr: $(head -c 300 "$got_err")"
    failures=$((failures + 1))
  fi
  rm -f "$got_err"
}

export LC_ALL=C
expect worked_rows 0 "m=   1 :  3.67879441171442E-001
m=   2 :  1.83939720585721E-001
m=   3 :  6.13132401952404E-002" "" -- 1 3
expect negative_a 0 "m=   1 :  -2.71828182845905E+000
m=   2 :  1.35914091422952E+000
m=   3 :  -4.53046971409841E-001
m=   4 :  1.13261742852460E-001" "" -- -1 4
expect invalid_a 1 "" "'x' is not a valid floating point value." -- x 1
expect invalid_m 1 "" "'3.5' is not a valid integer value." -- 1 3.5

# The rows before an overflow stay, then the error text.
rows=$("${tool[@]}" -6000 5000 2>/dev/null)
if [ "$(printf '%s\n' "$rows" | wc -l)" != 3439 ] ||
  [[ "$(printf '%s\n' "$rows" | tail -n 1)" != "m=3439 :  -2.571553454649"*"E+4928" ]]; then
  echo "FAILED overflow_after_rows: $(printf '%s\n' "$rows" | wc -l) rows, last $(printf '%s\n' "$rows" | tail -n 1)"
  failures=$((failures + 1))
fi
expect overflow_message 1 "" "Floating point overflow." -- -11350 10
# A user who sends both streams to one place (2>&1, a terminal, a log) reads
# the rows before the error text. Row 1 is -11346 e^11346, which still fits;
# row 2 would be 5673 times as large.
both=$("${tool[@]}" -11346 2 2>&1)
if [ "$both" != "m=   1 :  -3.63106859682839E+4931
Floating point overflow." ]; then
  echo "FAILED rows_before_error_in_one_stream: $(printf '%s' "$both" | head -c 300)"
  failures=$((failures + 1))
fi

# With any option, a text that is no number fails as in the plain table, the
# mean's before the row count's, and both before a mean the option refuses;
# CSV and TSV write their header only once the run begins.
expect cumulative_invalid_a 1 "" "'x' is not a valid floating point value." -- --cumulative x 1
expect cumulative_invalid_m_before_negative_a 1 "" "'x' is not a valid integer value." -- --cumulative -1 x
expect digits_invalid_a 1 "" "'1,5' is not a valid floating point value." -- --digits 5 1,5 1
expect digits_invalid_m 1 "" "'1.5' is not a valid integer value." -- --digits 5 1 1.5
expect quantile_invalid_a 1 "" "'x' is not a valid floating point value." -- --quantile 0.5 x
expect csv_invalid_a 1 "" "'x' is not a valid floating point value." -- --format csv x 3
# CSV and TSV fail as the rows do: the lines before the overflow, then the
# error text.
expect csv_overflow 1 "k,p
1,-3.63106859682839E+4931" "Floating point overflow." -- --format csv -11346 3
expect tsv_overflow 1 "k	p
1	-3.63106859682839E+4931" "Floating point overflow." -- --format tsv -11346 3
# No row: the header alone.
expect csv_no_rows 0 "k,p,cdf,sf" "" -- --cumulative --format=csv 1 0
expect digits_no_rows 0 "" "" -- --digits 5 1 0

export LC_ALL=ru_RU.UTF-8
expect decimal_comma 0 "m=   1 :  3,03265329856317E-001
m=   2 :  7,58163324640792E-002" "" -- 0,5 2
# P is read with the locale's mark, as A is.
expect quantile_mark_of_the_locale 2 "" "poisson-table: invalid value '0.5' for option '--quantile'; try 'poisson-table --help'" \
  -- --quantile 0.5 1

[ "$failures" -eq 0 ] && echo "poisson-table: all cases pass"
exit $((failures != 0))
