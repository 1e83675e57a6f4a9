# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The poisson maintainers
# Stand-in stages for verdict_test.py, sourced by scripts/test when
# POISSON_TEST_STAND_INS names this file. Every stage writes its name to
# $VERDICT_CONTROL/ran and does what $VERDICT_CONTROL/plan/<stage> says:
#   (nothing)  passes
#   fail       a command fails
#   kill       the stage is killed by SIGKILL
#   skip       checks nothing
#   block      holds until the test closes the fifos fifo/<stage> and
#              fifo/<stage>.escaped, the second read by a process that
#              left as a daemon does: in a session of its own, its parent
#              gone
#   await      waits for a mark no stage leaves
#   leave      passes, leaving behind a subshell and a daemon, each reading
#              a fifo no one writes
#   real       runs the stage's own command
# The logs go to $VERDICT_CONTROL/logs; the files stage_bound and
# await_bound, when there, set those bounds.
control=$VERDICT_CONTROL
logs=$control/logs
[ ! -e "$control/stage_bound" ] || stage_bound=$(cat "$control/stage_bound")
[ ! -e "$control/await_bound" ] || await_bound=$(cat "$control/await_bound")

stand_in() {
  local name=$1 plan=
  shift
  echo "$name" >>"$control/ran"
  [ ! -e "$control/plan/$name" ] || plan=$(cat "$control/plan/$name")
  case $plan in
    "") echo "stand-in $name passed" ;;
    fail)
      echo "stand-in $name failed"
      false
      ;;
    kill) kill -KILL "$BASHPID" ;;
    skip) skipped "the stand-in had nothing to check" ;;
    block)
      (setsid cat "$control/fifo/$name.escaped" >/dev/null &)
      cat "$control/fifo/$name" >/dev/null
      ;;
    await) await never-reached ;;
    leave)
      # The daemon has its session before the stage ends: it says so.
      mkfifo "$control/fifo/$name.left" "$control/fifo/$name.ready"
      (while read -r _; do :; done <"$control/fifo/$name.left") &
      (setsid bash -c 'echo >"$1" && exec cat "$2"' - "$control/fifo/$name".{ready,left} >/dev/null &)
      read -r _ <"$control/fifo/$name.ready"
      ;;
    real) "$@" ;;
    *)
      echo "stand-in $name: no plan '$plan'"
      exit 2
      ;;
  esac
}
