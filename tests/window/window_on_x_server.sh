#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The poisson maintainers
# Starts the real program on a virtual X server, checks a few pixels of its
# window that only a correct window has, and closes it as a window manager
# would: the process must end with code 0.
# Usage: window_on_x_server.sh path/to/poisson
set -euo pipefail
binary=$(realpath "$1")
here=$(dirname "$(realpath "$0")")

if [ -z "${INSIDE_XVFB:-}" ]; then
  exec env INSIDE_XVFB=1 "$here/own_x_server.sh" 640x480x24 "$0" "$@"
fi
unset QT_QPA_PLATFORM
# Each wait ends as soon as its condition holds; a sanitizer build on a busy
# machine takes tens of seconds where a quick one takes one.
patience=300

fail() { echo "FAIL: $*" >&2; kill "$pid" 2>/dev/null || true; exit 1; }

"$binary" &
pid=$!
window=$(timeout "$patience" xdotool search --sync --onlyvisible --pid "$pid" --name 'Закон Пуассона' |
  head -n1) ||
  fail "no window within $patience s"
# Let the first paint finish.
shot=$(mktemp --suffix=.png)
deadline=$((SECONDS + patience))
while [ "$SECONDS" -lt "$deadline" ]; do
  import -window root "$shot"
  pixel() { convert "$shot" -format "%[hex:u.p{$1,$2}]" info:; }
  eval "$(xdotool getwindowgeometry --shell "$window")"
  [ "$(pixel $((X + 146)) $((Y + 60)))" = 8098B0 ] && break
  sleep 0.1
done
echo "window at $X,$Y size ${WIDTH}x$HEIGHT"
[ "$WIDTH x $HEIGHT" = "300 x 387" ] || fail "window is ${WIDTH}x$HEIGHT, not 300x387"
# The window is centred on the 640 x 480 screen: (170, 46).
[ "$X,$Y" = "170,46" ] || fail "window at $X,$Y, not 170,46"
check() {
  local got
  got=$(pixel $((X + $1)) $((Y + $2)))
  [ "$got" = "$3" ] || fail "pixel $1,$2 of the window is #$got, not #$3 ($4)"
}
check 53 47 8098B0 "picture inside the frame"
check 238 106 8098B0 "picture inside the frame"
check 52 46 FFFFFF "frame, top-left highlight"
check 120 46 FFFFFF "frame, top edge"
check 239 107 6A6864 "frame, bottom-right shadow"
check 120 107 6A6864 "frame, bottom edge"
check 5 30 D4D0C8 "window face"
check 5 300 FFFFFF "output area"
rm -f "$shot"

# The Debian python that python3-xlib belongs to, whatever python3 is first on PATH.
/usr/bin/python3 "$here/close_window.py" "$window"
status=0
timeout "$patience" tail --pid "$pid" -f /dev/null || fail "still running $patience s after the close request"
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "exit code $status"
echo "OK"
