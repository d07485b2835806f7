#!/usr/bin/env bash
# The release archive holds exactly Notifier.exe and LogView.exe (32-bit Windows programs,
# stripped), the two task files for the Task Scheduler (the same bytes as in resources/tasks),
# README.md, LICENSE and BUILDINFO.txt (which names the commit); SHA256SUMS beside it
# lists the archive and the two programs it holds, and sha256sum -c passes on both sides of the
# archive: beside it, and in the folder it unpacks into.
#   check_archive.sh <archive.zip> <objdump>
set -euo pipefail
archive=$1 objdump=$2
sources=$(cd "$(dirname "$0")/../.." && pwd)
[ -f "$archive" ] || { echo "FAIL: no archive at $archive (run scripts/package.sh)"; exit 1; }
archive=$(realpath "$archive")
listing=$(cmake -E tar tf "$archive" | sort)
tasks=(Dormivo-Nightly-PowerOff.xml Dormivo-Weekly-Restart.xml)
expected=$(printf '%s\n' BUILDINFO.txt "${tasks[@]}" LICENSE LogView.exe Notifier.exe README.md | sort)
if [ "$listing" != "$expected" ]; then
  echo "FAIL: the archive lists"; echo "$listing"; exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && cmake -E tar xf "$archive")
for program in Notifier.exe LogView.exe; do
  "$objdump" -f "$work/$program" | grep -q 'file format pei-i386' ||
    { echo "FAIL: $program in the archive is not a 32-bit Windows program"; exit 1; }
  if "$objdump" -h "$work/$program" | grep -q '\.debug' ||
    ! grep -q 'symbols stripped' <<<"$("$objdump" -p "$work/$program")"; then
    echo "FAIL: $program in the archive is not stripped"; exit 1
  fi
done
for task in "${tasks[@]}"; do
  cmp -s "$work/$task" "$sources/resources/tasks/$task" ||
    { echo "FAIL: $task in the archive is not resources/tasks/$task"; exit 1; }
done
grep -q '^Commit: ' "$work/BUILDINFO.txt" || { echo "FAIL: BUILDINFO.txt names no commit"; exit 1; }
sums=$(dirname "$archive")/SHA256SUMS
[ -f "$sums" ] || { echo "FAIL: no SHA256SUMS beside $archive"; exit 1; }
listed=$(sed 's/^[0-9a-f]\{64\}  //' "$sums" | sort)
if [ "$listed" != "$(printf '%s\n' "$(basename "$archive")" LogView.exe Notifier.exe)" ]; then
  echo "FAIL: SHA256SUMS lists"; echo "$listed"; exit 1
fi
(cd "$(dirname "$archive")" && sha256sum --quiet -c "$sums") ||
  { echo "FAIL: sha256sum -c SHA256SUMS beside the archive"; exit 1; }
(cd "$work" && sha256sum --quiet -c --ignore-missing "$sums") ||
  { echo "FAIL: the programs in the archive are not those of SHA256SUMS"; exit 1; }
echo "ok $archive: $(tr '\n' ' ' <<<"$listing")and SHA256SUMS"
