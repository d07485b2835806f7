#!/usr/bin/env bash
# Runs a command as on a machine whose kernel refuses 32-bit programs.
#   without-wine32.sh <command> [arguments...]
#
# The command runs in a private mount namespace of its own in which every 32-bit x86 program of
# the installed i386 packages (the 32-bit Wine loader /usr/lib/wine/wine and wineserver32 among
# them) is covered by a bind mount of a copy whose ELF header names no machine. The kernel then
# refuses to start it with ENOEXEC, "Exec format error", just as a kernel without 32-bit support
# refuses the real one: a shell reports exit code 126, Debian's `wine` command fails for every
# program, a 64-bit Wine process cannot start a 32-bit one, and the 64-bit loader and wineserver
# work as before. Nothing outside the namespace changes; it ends with the command and its
# children.
#
# Making the namespace needs root (unshare --mount). Where it cannot be had, this says so on
# standard error and runs the command as it is, with DORMIVO_WINE32_REFUSING=unavailable so that
# nothing below tries again. Called inside such a namespace, it runs the command at once.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/wine-loader.sh"

if wine32_refused_here; then
  exec "$@"
fi

if [ "${1:-}" != --inside ]; then
  if why=$(wine32_refusal_unavailable); then
    [ "${DORMIVO_WINE32_REFUSING:-}" = unavailable ] ||
      echo "== without-wine32.sh: no private mount namespace ($why), so 32-bit programs are" \
        "NOT refused for: $*" >&2
    export DORMIVO_WINE32_REFUSING=unavailable
    exec "$@"
  fi
  exec unshare --mount --propagation private "$0" --inside "$@"
fi
shift

# Every regular, executable file of an installed i386 package whose ELF header says 32-bit x86,
# by its real path, once; and the 32-bit loader the scripts use, wherever it was put.
i386_programs() {
  local packages
  packages=$(dpkg-query -W -f='${binary:Package}\n' 2>/dev/null | grep ':i386$' || true)
  {
    [ -n "$packages" ] && dpkg-query -L $packages 2>/dev/null
    echo "$DORMIVO_WINE_LOADER32"
  } | while read -r file; do
    [ -f "$file" ] && [ -x "$file" ] || continue
    # e_ident: ELF magic and class 1 (32-bit); e_machine 3 (x86).
    [ "$(od -An -tx1 -N 5 "$file" 2>/dev/null | tr -d ' \n')" = 7f454c4601 ] || continue
    [ "$(od -An -tx1 -j 18 -N 2 "$file" 2>/dev/null | tr -d ' \n')" = 0300 ] || continue
    readlink -f "$file"
  done | sort -u
}

copies=$(mktemp -d "${TMPDIR:-/tmp}/dormivo-no-wine32.XXXXXX")
count=0
while read -r program; do
  [ -n "$program" ] || continue
  copy=$copies/$count
  cp "$program" "$copy"
  # e_machine 0 (no machine): no binary format of the kernel takes the file.
  printf '\0\0' | dd of="$copy" bs=1 seek=18 conv=notrunc status=none
  mount --bind "$copy" "$program"
  count=$((count + 1))
done < <(i386_programs)
# The mounts keep the copies; nothing is left behind in the temporary folder.
rm -rf "$copies"

export DORMIVO_WINE32_REFUSING
DORMIVO_WINE32_REFUSING=$(readlink /proc/self/ns/mnt)
# Whether the 32-bit loader runs is found out anew inside.
unset DORMIVO_WINE32 DORMIVO_WINE32_PROBLEM

if [ -x "$DORMIVO_WINE_LOADER32" ]; then
  status=0
  out=$("$DORMIVO_WINE_LOADER32" --version 2>&1) || status=$?
  if [ "$status" -ne 126 ] || [[ "$out" != *"Exec format error"* ]]; then
    echo "without-wine32.sh: $DORMIVO_WINE_LOADER32 still starts in the namespace (exit" \
      "$status: $out)" >&2
    exit 1
  fi
fi
exec "$@"
