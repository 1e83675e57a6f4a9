#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The poisson maintainers
# Runs a command on a virtual X server of its own, which ends with it. The
# server picks a display that no other holds and names it (-displayfd), so
# that tests starting at the same moment, in one suite or in two side by
# side, never reach for the same display as xvfb-run -a can.
# Usage: own_x_server.sh WIDTHxHEIGHTxDEPTH COMMAND [ARGUMENT...]
set -euo pipefail
screen=$1
shift
work=$(mktemp -d)
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$work/display" 2>"$work/server.log" &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -rf "$work"' EXIT
number=
read -r number <"$work/display" || true
[[ $number =~ ^[0-9]+$ ]] || { echo "own_x_server: Xvfb did not start: $(cat "$work/server.log")" >&2; exit 1; }
status=0
DISPLAY=:$number "$@" || status=$?
exit "$status"
