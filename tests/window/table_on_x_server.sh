#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The poisson maintainers
# Drives the real program on a virtual X server as a user does: types a, Enter,
# types m, clicks "OK", closes an error box with Enter or a long run's progress
# with Escape, then selects the rows with Ctrl+A, copies them with Ctrl+C and
# compares the clipboard byte for byte with poisson-table's rows for the same
# inputs. An a-text of 100,000 characters gives an error box that stays on the
# screen with its OK. Last, a close request while a long run shows its
# progress ends the run and the program, with code 0.
# Usage: table_on_x_server.sh path/to/poisson path/to/poisson-table
set -euo pipefail
binary=$(realpath "$1")
table=$(realpath "$2")
here=$(dirname "$(realpath "$0")")

if [ -z "${INSIDE_XVFB:-}" ]; then
  exec env INSIDE_XVFB=1 xvfb-run -a -s "-screen 0 640x480x24" "$0" "$@"
fi
unset QT_QPA_PLATFORM
work=$(mktemp -d)

fail() {
  echo "FAIL: $*" >&2
  kill "$pid" 2>/dev/null || true
  exit 1
}

"$binary" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
window=$(timeout 20 xdotool search --all --sync --onlyvisible --pid "$pid" --name 'Закон Пуассона' | head -n1) ||
  fail "no window within 20 s"
xdotool windowfocus --sync "$window"

# Centres of the controls in the window, as the creation step places them.
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }
retry() { click 204 136; }
ok() { click 204 176; }
memo() { click 150 300; }

# The error box's caption is the application title, the program file's name.
title=$(basename "$binary")

windows() { xdotool search --all --onlyvisible --pid "$pid" --name "$1" 2>/dev/null || true; }
# Waits up to 10 s for a window named $1 other than the main one, and prints it.
other_window() {
  local found=""
  for _ in $(seq 100); do
    found=$(windows "$1" | grep -vx "$window" | head -n1)
    [ -n "$found" ] && break
    sleep 0.1
  done
  echo "$found"
}
gone() {
  for _ in $(seq 50); do
    windows "$1" | grep -qx "$2" || return 0
    sleep 0.1
  done
  return 1
}

# The window takes no input until its run has ended: copy until the rows come.
copy_rows() {
  for _ in $(seq 100); do
    memo
    xdotool key ctrl+a ctrl+c
    xclip -o -selection clipboard 2>/dev/null >"$work/got" || true
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
same_as_wanted() { cmp -s "$work/got" "$work/want"; }

type_and_click_ok() {
  retry
  xdotool type --delay 20 -- "$1"
  xdotool key Return
  xdotool type --delay 20 -- "$2"
  ok
}

# run A M [box]: one run; "box" when it ends in the error box.
run() {
  local a=$1 m=$2 expect_box=${3:-}
  type_and_click_ok "$a" "$m"
  if [ -n "$expect_box" ]; then
    local box
    box=$(other_window "^$title\$")
    [ -n "$box" ] || fail "a=$a m=$m: no error box"
    xdotool windowfocus --sync "$box"
    xdotool key Return
    gone "^$title\$" "$box" || fail "a=$a m=$m: the error box stays after Enter"
    xdotool windowfocus --sync "$window"
  elif [ -n "$(windows "^$title\$")" ]; then
    fail "a=$a m=$m: an error box"
  fi
  "$table" "$a" "$m" >"$work/want" 2>/dev/null || true
  copy_rows same_as_wanted || true
  diff "$work/want" "$work/got" >"$work/diff" ||
    fail "a=$a m=$m: the window's rows differ from poisson-table's: $(head -n 4 "$work/diff" | cut -c1-200)"
  echo "a=$a m=$m: $(wc -l <"$work/want") rows as poisson-table writes them"
}

# A long run shows its progress; Escape there ends it with whole batches of rows.
cancelled_run() {
  local a=$1 m=$2 progress
  type_and_click_ok "$a" "$m"
  progress=$(other_window 'Закон Пуассона')
  [ -n "$progress" ] || fail "a=$a m=$m: no progress"
  xdotool windowfocus --sync "$progress"
  xdotool key Escape
  gone 'Закон Пуассона' "$progress" || fail "a=$a m=$m: the progress stays after Escape"
  xdotool windowfocus --sync "$window"
  some_batches() {
    local lines
    lines=$(wc -l <"$work/got")
    [ "$lines" -gt 0 ] && [ $((lines % 65536)) -eq 0 ]
  }
  copy_rows some_batches || fail "a=$a m=$m: no whole batches of rows after Escape"
  local k
  k=$(wc -l <"$work/got")
  [ "$k" -lt "$m" ] || fail "a=$a m=$m: all rows written despite Escape"
  "$table" "$a" "$m" 2>/dev/null | head -n "$k" >"$work/want" || true
  diff "$work/want" "$work/got" >"$work/diff" ||
    fail "a=$a m=$m cancelled: the rows differ from poisson-table's: $(head -n 4 "$work/diff" | cut -c1-200)"
  echo "a=$a m=$m cancelled after $k rows, as poisson-table writes them"
}

# An a-text too long for one line of the screen: the box fits the 640 x 480
# screen, and its OK closes it.
long_text_box() {
  retry
  head -c 100000 /dev/zero | tr '\0' a | xclip -selection clipboard
  xdotool key ctrl+v
  xdotool key Return
  xdotool type 3
  ok
  local box
  box=$(other_window "^$title\$")
  [ -n "$box" ] || fail "long a-text: no error box"
  eval "$(xdotool getwindowgeometry --shell "$box")"
  echo "long a-text: box at $X,$Y size ${WIDTH}x$HEIGHT"
  [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le 640 ] && [ $((Y + HEIGHT)) -le 480 ] ||
    fail "long a-text: the box at $X,$Y ${WIDTH}x$HEIGHT leaves the 640x480 screen"
  # Its OK is the button at the middle of its bottom edge, as in every box.
  xdotool mousemove --window "$box" $((WIDTH / 2)) $((HEIGHT - 22)) click 1
  gone "^$title\$" "$box" || fail "long a-text: a click on OK leaves the box open"
  xdotool windowfocus --sync "$window"
}

run 1 3
run 2.5 100000
run 1 1000000
run -6000 5000 box
long_text_box
cancelled_run 1 5000000

# A close request for the window while a run shows its progress ends the run
# as Cancel does, then the program, with code 0.
type_and_click_ok 1 5000000
progress=$(other_window 'Закон Пуассона')
[ -n "$progress" ] || fail "no progress for the run to close under"
/usr/bin/python3 "$here/close_window.py" "$window"
# A sanitizer build on a busy machine can take seconds to end.
timeout 30 tail --pid "$pid" -f /dev/null || fail "still running 30 s after the close request"
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "exit code $status"
echo "OK"
