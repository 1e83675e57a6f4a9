#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The poisson maintainers
# Runs every browser test file (web/tests/*_browser_test.mjs, found by
# scripts/find-web-tests) in each engine, one engine after the other, and
# names the engines where a test failed.
#   web/tests/run_engines.sh POISSON_TABLE [ENGINE...]
# The engines are chromium, firefox and webkit (all three by default); the
# rows are compared with POISSON_TABLE, a poisson-table with the software
# arithmetic. The site must be built (scripts/web --build-only) and web/'s
# packages installed (npm ci).
set -uo pipefail
cd "$(dirname "$0")/../.."
if [ $# -lt 1 ]; then
  echo "usage: web/tests/run_engines.sh POISSON_TABLE [ENGINE...]" >&2
  exit 2
fi
table=$(realpath "$1")
shift
engines=("$@")
[ ${#engines[@]} -gt 0 ] || engines=(chromium firefox webkit)
tests=$(scripts/find-web-tests browser) || exit 1

failed=()
for engine in "${engines[@]}"; do
  echo "# browser tests in $engine"
  started=$SECONDS
  POISSON_ENGINE=$engine POISSON_TABLE=$table node --test $tests || failed+=("$engine")
  echo "# browser tests in $engine took $((SECONDS - started)) s"
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "browser tests failed in: ${failed[*]}" >&2
  exit 1
fi
