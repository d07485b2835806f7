#!/usr/bin/env bash
# The comparison of two builds (compare_builds.py) passes two folders with the same files and
# fails when one byte of a program differs, naming the file, the offset and the section there, or
# when a file is only in one folder.
#   check_compare.sh <python> <objdump> <program.exe>
set -euo pipefail
python=$1 objdump=$2 program=$3
compare="$python $(dirname "$0")/compare_builds.py"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/one" "$work/two"
cp "$program" "$work/one/program.exe"
cp "$program" "$work/two/program.exe"
status=0
if ! output=$($compare "$work/one" "$work/two"); then
  echo "FAIL: two copies of one program differ:"; echo "$output"; status=1
fi

# One byte 16 bytes into the code, changed.
text=$("$objdump" -h "$program" | awk '$2 == ".text" {print $6}')
offset=$((0x$text + 16))
"$python" -c 'import sys
path, offset = sys.argv[1], int(sys.argv[2])
data = bytearray(open(path, "rb").read())
data[offset] ^= 0xFF
open(path, "wb").write(data)' "$work/two/program.exe" "$offset"
wanted=$(printf 'DIFFERS program.exe at offset 0x%x (%d): section .text, 0x10 into it' "$offset" \
  "$offset")
if output=$($compare "$work/one" "$work/two"); then
  echo "FAIL: a changed byte of the code was not found"; status=1
elif ! grep -qF "$wanted" <<<"$output"; then
  echo "FAIL: a changed byte of the code at $offset is told as:"; echo "$output"; status=1
fi

cp "$program" "$work/two/program.exe"
touch "$work/two/extra.txt"
if output=$($compare "$work/one" "$work/two") ||
  ! grep -q '^DIFFERS extra.txt: only in' <<<"$output"; then
  echo "FAIL: a file in only one folder is told as:"; echo "$output"; status=1
fi
[ $status -eq 0 ] && echo "ok compare_builds.py finds a changed byte in .text and an extra file"
exit $status
