#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The poisson maintainers
# The checking scripts fail on the faults they exist to catch, with their
# exit status and not only in what they print: a package with a file missing
# (check-package), two builds a byte apart (compare-builds, which
# check-reproducible compares with), a package that carries the day, the
# folder or the time zone of its build (check-reproducible, on a stand-in
# source tree) and a release whose sums leave a file out or no longer hold
# (check-release). Each broken input stands beside an unbroken one made the
# same way, which must pass. A wrong call prints the usage.
# Usage: tests/packaging/checking_scripts_test.sh PACKAGE.deb   (a package that passes check-package)
set -uo pipefail
deb=$(realpath "$1")
cd "$(dirname "$0")/../.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# expect STATUS NAME TEXT COMMAND...: the command exits with STATUS (a
# number, or "fail" for any but 0) and, when TEXT is not empty, prints it.
expect() {
  local status=$1 name=$2 text=$3
  shift 3
  local output code
  output=$("$@" 2>&1)
  code=$?
  if { [ "$status" = fail ] && [ "$code" -eq 0 ]; } || { [ "$status" != fail ] && [ "$code" -ne "$status" ]; }; then
    echo "FAILED $name: exit $code, expected $status; the last lines it printed:"
    tail -n 15 <<<"$output"
    failures=$((failures + 1))
  elif [[ $output != *"$text"* ]]; then
    echo "FAILED $name: exit $code as expected, but no '$text' in what it printed:"
    tail -n 15 <<<"$output"
    failures=$((failures + 1))
  else
    echo "ok: $name"
  fi
}

# Repacks the package unpacked in $1 into $2, the same way every time.
repack() { SOURCE_DATE_EPOCH=1 dpkg-deb --root-owner-group -Zxz -b "$1" "$2" >/dev/null; }
dpkg-deb -R "$deb" "$work/unpacked"
repack "$work/unpacked" "$work/repacked.deb"
repack "$work/unpacked" "$work/repacked-again.deb"

# A changed byte in one file of the package.
cp -a "$work/unpacked" "$work/changed"
copyright=$work/changed/usr/share/doc/poisson/copyright
printf '%s' "$(head -c 1 "$copyright" | tr 'A-Za-z' 'B-ZAb-za')" | dd of="$copyright" bs=1 count=1 conv=notrunc status=none
repack "$work/changed" "$work/changed.deb"
expect 0 "compare-builds: two packings of the same files" "same, byte for byte" \
  packaging/compare-builds "$work/repacked.deb" "$work/repacked-again.deb"
expect fail "compare-builds: a package with one byte changed" "copyright" \
  packaging/compare-builds "$work/repacked.deb" "$work/changed.deb"

# The same in two folders (the browser edition's site is one): a byte, a
# file, a mode.
mkdir -p "$work/site"
printf 'first\n' >"$work/site/index.html"
printf 'second\n' >"$work/site/page.js"
chmod 644 "$work/site"/*
for fault in byte file mode; do
  cp -a "$work/site" "$work/site-$fault"
  case $fault in
    byte) printf 'Second\n' >"$work/site-$fault/page.js" ;;
    file) rm "$work/site-$fault/page.js" ;;
    mode) chmod 600 "$work/site-$fault/page.js" ;;
  esac
  expect fail "compare-builds: two folders, one with a $fault changed" "page.js" \
    packaging/compare-builds "$work/site" "$work/site-$fault"
done
expect 0 "compare-builds: two copies of a folder" "" packaging/compare-builds "$work/site" "$work/site-byte/../site"

# Two builds of a stand-in source tree (fixture/) whose package carries
# nothing of its build, then its day, the name of its folder, its time zone:
# each of the last three must make the second build differ, which it does
# only if it is made on another day, in a folder of another name and in
# another zone. The caller's zone and language are set, so that "another"
# does not depend on the machine's.
for carries in "nothing:nothing of its build" "day:the day it was built" "folder:the name of the folder it was built in" \
  "zone:the time zone it was built in"; do
  status=fail text="NOT REPRODUCIBLE"
  [ "${carries%%:*}" != nothing ] || status=0 text="the package built twice from clean copies are the same"
  expect "$status" "check-reproducible: a package that carries ${carries#*:}" "$text" \
    env POISSON_FIXTURE_CARRIES="${carries%%:*}" TZ=UTC LC_ALL=C.UTF-8 TMPDIR="$work" \
    packaging/check-reproducible --sources tests/packaging/fixture package
done
expect 2 "check-reproducible: --sources without a folder" "usage: packaging/check-reproducible" \
  packaging/check-reproducible --sources
expect 2 "check-reproducible: --sources with the folder left out" "no folder package" \
  packaging/check-reproducible --sources package

# scripts/setup's usage is the comment at its top, but the licence lines.
usage=$(while IFS= read -r line; do
  case $line in
    '#!'* | '# SPDX-'*) ;;
    '#'*) line=${line#\#} && echo "${line# }" ;;
    *) break ;;
  esac
done <scripts/setup)
printed=$(scripts/setup no-such-purpose 2>&1)
if [ $? -eq 2 ] && [ "$printed" = "setup: no purpose 'no-such-purpose'"$'\n'"$usage" ]; then
  echo "ok: scripts/setup: its usage"
else
  echo "FAILED scripts/setup: its usage, not the comment at its top:"
  diff <(echo "setup: no purpose 'no-such-purpose'"$'\n'"$usage") <(echo "$printed")
  failures=$((failures + 1))
fi

# A package with a manual page missing.
cp -a "$work/unpacked" "$work/missing"
rm "$work/missing/usr/share/man/man1/poisson.1.gz"
repack "$work/missing" "$work/missing.deb"
expect fail "check-package: a package without its manual page" "no /usr/share/man/man1/poisson.1.gz" \
  packaging/check-package "$work/missing.deb"

# A release folder: the three files of the version and their sums.
version=$(dpkg-deb -f "$deb" Version)
release() {
  mkdir -p "$1"
  printf 'sources\n' >"$1/poisson-$version.tar.gz"
  printf 'site\n' >"$1/poisson-site-$version.tar.gz"
  cp "$deb" "$1/"
  (cd "$1" && sha256sum "poisson-$version.tar.gz" "$(basename "$deb")" "poisson-site-$version.tar.gz" >SHA256SUMS)
}
release "$work/dist"
expect 0 "check-release: a whole release" "release checks passed" packaging/check-release "$work/dist"
release "$work/dist-short"
sed -i "/poisson-site-$version.tar.gz/d" "$work/dist-short/SHA256SUMS"
(cd "$work/dist-short" && sha256sum --check --quiet SHA256SUMS) ||
  { echo "FAILED: sha256sum --check should pass a sum file short of a file"; failures=$((failures + 1)); }
expect fail "check-release: SHA256SUMS leaves the site out" "does not name poisson-site-$version.tar.gz" \
  packaging/check-release "$work/dist-short"
release "$work/dist-changed"
printf 'sites\n' >"$work/dist-changed/poisson-site-$version.tar.gz"
expect fail "check-release: a file changed after its sum" "FAILED" packaging/check-release "$work/dist-changed"
release "$work/dist-extra"
printf 'stray\n' >"$work/dist-extra/notes.txt"
expect fail "check-release: a file that is not the release's" "notes.txt" packaging/check-release "$work/dist-extra"

[ "$failures" -eq 0 ] && echo "the checking scripts catch every planted fault" || { echo "$failures case(s) failed"; exit 1; }
