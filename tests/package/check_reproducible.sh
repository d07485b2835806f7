#!/usr/bin/env bash
# Builds the release (scripts/package.sh) a second time, in another folder and with the clock a
# day ahead (libfaketime), and compares every byte with the release in build/package: a file that
# differs fails the check, which names it, its first differing offset and the part of the file
# there. The second build shares nothing with the first: it is a fresh clone of the commit, with
# the same uncommitted changes to tracked files (untracked files stay behind), configured and
# built anew, with only the shipped programs.
#   tests/package/check_reproducible.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
started=$SECONDS
again=$PWD/build/reproduce
log=$again.log
later=(faketime -f +1d)

# The clock of the second build must really be a day ahead.
ahead=$(($("${later[@]}" date +%s) - $(date +%s)))
if [ "$ahead" -lt 86000 ]; then
  echo "FAIL: faketime does not move the clock here (it is $ahead s ahead)"
  exit 1
fi

rm -rf "$again" "$log"
git clone --quiet --shared --no-checkout . "$again"
git -C "$again" checkout --quiet --detach "$(git rev-parse HEAD)"
git diff --quiet HEAD || git diff --binary HEAD | git -C "$again" apply
if ! (cd "$again" && "${later[@]}" cmake --preset win32 -DDORMIVO_WINE_TESTS=OFF &&
  "${later[@]}" scripts/package.sh) >"$log" 2>&1; then
  tail -n 30 "$log"
  echo "FAIL: the second build of the release failed (its output: $log)"
  exit 1
fi
if ! python3 tests/package/compare_builds.py build/package "$again/build/package"; then
  echo "FAIL: the release built again in $again a day later differs from build/package"
  exit 1
fi
echo "ok the release built again in another folder a day later has the same bytes" \
  "($((SECONDS - started)) s)"
