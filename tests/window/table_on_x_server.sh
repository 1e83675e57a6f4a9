#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The poisson maintainers
# Drives the real program on a virtual X server as a user does: types a, Enter,
# types m, clicks "OK", closes an error box with Enter, then selects the rows
# with Ctrl+A, copies them with Ctrl+C and compares the clipboard byte for byte
# with poisson-table's rows for the same inputs. An a-text of 100,000
# characters gives an error box that stays on the screen with its OK. A close
# request ends the program with code 0.
# Then the same in held_run_window, whose runs stand still while their progress
# shows (it prints "held at DONE of M"): Escape in the progress ends a run with
# the rows written so far, and a close request while the progress shows ends
# the run and the program, with code 0.
# Every wait here is for a condition and ends as soon as it holds; none gives
# up before $patience seconds, which only a failure costs.
# Usage: table_on_x_server.sh path/to/poisson path/to/poisson-table path/to/held_run_window
set -euo pipefail
binary=$(realpath "$1")
table=$(realpath "$2")
held_binary=$(realpath "$3")
here=$(dirname "$(realpath "$0")")

if [ -z "${INSIDE_XVFB:-}" ]; then
  exec env INSIDE_XVFB=1 "$here/own_x_server.sh" 640x480x24 "$0" "$@"
fi
unset QT_QPA_PLATFORM
work=$(mktemp -d)
# A sanitizer build on a busy machine takes tens of seconds where a quick one
# takes one.
patience=300
pid=""

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
trap '[ -z "$pid" ] || kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT

# Runs the command given until it succeeds; fails after $patience seconds.
wait_until() {
  local deadline=$((SECONDS + patience))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# Starts a program and gives its window the focus; its output goes to $work/out.
start() {
  "$1" >"$work/out" &
  pid=$!
  window=$(timeout "$patience" xdotool search --all --sync --onlyvisible --pid "$pid" --name 'Закон Пуассона' |
    head -n1) || fail "$(basename "$1"): no window within $patience s"
  xdotool windowfocus --sync "$window"
  # The error box's caption is the application title, the program file's name.
  title=$(basename "$1")
}

# A close request, as a window manager's close button sends it: the program
# must end with code 0.
close_program() {
  /usr/bin/python3 "$here/close_window.py" "$window"
  timeout "$patience" tail --pid "$pid" -f /dev/null ||
    fail "$1: still running $patience s after the close request"
  local status=0
  wait "$pid" || status=$?
  pid=""
  [ "$status" -eq 0 ] || fail "$1: exit code $status"
}

# Centres of the controls in the window, as the creation step places them.
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }
retry() { click 204 136; }
ok() { click 204 176; }
memo() { click 150 300; }

windows() { xdotool search --all --onlyvisible --pid "$pid" --name "$1" 2>/dev/null || true; }
# Prints a shown window named $1 other than the main one, if there is one.
other_window() { windows "$1" | grep -vx "$window" | head -n1 | grep .; }
# The window $2 named $1 is no longer shown.
gone() { ! windows "$1" | grep -qx "$2"; }

# The window takes no input until its run has ended: copies the rows into
# $work/got until the command given accepts them. A large copy crosses in
# pieces, and Qt drops a transfer whose reader keeps it waiting five seconds,
# which leaves xclip waiting for the rest for ever: on a busy machine such a
# read is given up after a minute and the copy asked for again.
copied() {
  memo
  xdotool key ctrl+a ctrl+c
  timeout 60 xclip -o -selection clipboard 2>/dev/null >"$work/got" || true
  "$@"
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
    box=$(wait_until other_window "^$title\$") || fail "a=$a m=$m: no error box"
    xdotool windowfocus --sync "$box"
    xdotool key Return
    wait_until gone "^$title\$" "$box" || fail "a=$a m=$m: the error box stays after Enter"
    xdotool windowfocus --sync "$window"
  elif [ -n "$(windows "^$title\$")" ]; then
    fail "a=$a m=$m: an error box"
  fi
  "$table" "$a" "$m" >"$work/want" 2>/dev/null || true
  wait_until copied same_as_wanted || true
  diff "$work/want" "$work/got" >"$work/diff" ||
    fail "a=$a m=$m: the window's rows differ from poisson-table's: $(head -n 4 "$work/diff" | cut -c1-200)"
  echo "a=$a m=$m: $(wc -l <"$work/want") rows as poisson-table writes them"
}

# An a-text too long for one line of the screen: the box fits the 640 x 480
# screen, taking three quarters of it with the text scrolling, and its OK
# closes it.
long_text_box() {
  retry
  head -c 100000 /dev/zero | tr '\0' a >"$work/a"
  xclip -selection clipboard <"$work/a"
  # xclip takes the clipboard from the window a moment after it returns.
  clipboard_holds_a() { xclip -o -selection clipboard 2>/dev/null | cmp -s - "$work/a"; }
  wait_until clipboard_holds_a || fail "long a-text: not on the clipboard"
  xdotool key ctrl+v
  xdotool key Return
  xdotool type 3
  ok
  local box
  box=$(wait_until other_window "^$title\$") || fail "long a-text: no error box"
  # The box is on the screen before it takes input: its first turn of the
  # event loop lays out the whole text, seconds on a busy machine. Once the
  # program answers a ping it has done that, and the box stands at its place.
  timeout "$patience" /usr/bin/python3 "$here/ping_window.py" "$box" || fail "long a-text: the box does not answer"
  eval "$(xdotool getwindowgeometry --shell "$box")"
  echo "long a-text: box at $X,$Y size ${WIDTH}x$HEIGHT"
  [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le 640 ] && [ $((Y + HEIGHT)) -le 480 ] ||
    fail "long a-text: the box at $X,$Y ${WIDTH}x$HEIGHT leaves the 640x480 screen"
  [ "${WIDTH}x$HEIGHT" = 480x360 ] ||
    fail "long a-text: the box is ${WIDTH}x$HEIGHT, not 480x360 with the text scrolling"
  # Its OK is the button at the middle of its bottom edge, as in every box.
  xdotool mousemove --window "$box" $((WIDTH / 2)) $((HEIGHT - 22)) click 1
  wait_until gone "^$title\$" "$box" || fail "long a-text: a click on OK leaves the box open"
  xdotool windowfocus --sync "$window"
}

# held_run_window's runs: the N-th "held at DONE of M" line, once it is there,
# gives DONE for a run of M rows.
held() {
  local n=$1 m=$2 line
  have_line() { [ "$(grep -c '^held at ' "$work/out")" -ge "$n" ]; }
  wait_until have_line || fail "m=$m: the run not held with its progress up"
  line=$(grep '^held at ' "$work/out" | sed -n "${n}p")
  [[ "$line" =~ ^held\ at\ ([0-9]+)\ of\ $m$ ]] || fail "m=$m: $line"
  echo "${BASH_REMATCH[1]}"
}

# A long run shows its progress; Escape there ends it with every row written
# so far, whole batches.
cancelled_run() {
  local a=$1 m=$2 k progress
  type_and_click_ok "$a" "$m"
  k=$(held 1 "$m")
  [ "$k" -gt 0 ] && [ "$k" -lt "$m" ] && [ $((k % 65536)) -eq 0 ] || fail "a=$a m=$m: held at $k rows"
  progress=$(wait_until other_window 'Закон Пуассона') || fail "a=$a m=$m: no progress"
  xdotool windowfocus --sync "$progress"
  xdotool key Escape
  wait_until gone 'Закон Пуассона' "$progress" || fail "a=$a m=$m: the progress stays after Escape"
  xdotool windowfocus --sync "$window"
  "$table" "$a" "$m" 2>/dev/null | head -n "$k" >"$work/want" || true
  wait_until copied same_as_wanted || true
  diff "$work/want" "$work/got" >"$work/diff" ||
    fail "a=$a m=$m cancelled at $k rows: the rows differ from poisson-table's: $(head -n 4 "$work/diff" | cut -c1-200)"
  echo "a=$a m=$m cancelled after $k rows, as poisson-table writes them"
}

start "$binary"
run 1 3
run 2.5 100000
run 1 1000000
run -6000 5000 box
long_text_box
close_program "after the runs"

start "$held_binary"
cancelled_run 1 5000000
# A close request for the window while a run shows its progress ends the run
# as Cancel does, then the program, with code 0.
type_and_click_ok 1 5000000
held 2 5000000 >/dev/null
close_program "a close request while a run shows its progress"
echo "OK"
