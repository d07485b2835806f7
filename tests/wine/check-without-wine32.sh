#!/usr/bin/env bash
# Checks that without-wine32.sh plays a machine whose kernel refuses 32-bit programs: inside it the
# 32-bit Wine loader, Debian's `wine` command and the 32-bit wineserver fail as they fail there
# (exit 126, "Exec format error"), the 64-bit loader and wineserver still work, the loader check
# of the scripts says the 32-bit Wine does not run; and outside it nothing has changed. Exits 77
# (skipped) where no such namespace can be had or the 32-bit Wine is not installed.
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/wine-loader.sh"

if why=$(wine32_refusal_unavailable); then
  echo "skipped: no namespace that refuses 32-bit programs can be had here: $why"
  exit 77
fi
if [ ! -x "$DORMIVO_WINE_LOADER32" ]; then
  echo "skipped: the 32-bit Wine is not installed ($DORMIVO_WINE_LOADER32)"
  exit 77
fi

failures=0
# probe <name> <exit code wanted> <text the output must hold> <shell script>: runs the script
# in bash inside the namespace and compares.
probe() {
  local name=$1 want_code=$2 want_text=$3 script=$4 out code=0
  out=$("$here/without-wine32.sh" bash -c "$script" 2>&1) || code=$?
  if [ "$code" -ne "$want_code" ] || [[ "$out" != *"$want_text"* ]]; then
    echo "FAILED: $name: exit $code (wanted $want_code), output: $out (wanted to hold:" \
      "$want_text)"
    failures=$((failures + 1))
  else
    echo "ok: $name: exit $code"
  fi
}

outside_code=0
outside=$("$DORMIVO_WINE_LOADER32" --version 2>&1) || outside_code=$?

probe "32-bit loader" 126 "Exec format error" "'$DORMIVO_WINE_LOADER32' --version"
if [ -x /usr/bin/wine ]; then
  probe "Debian's wine command, even for Wine's own 64-bit tools" 126 "Exec format error" \
    "/usr/bin/wine --version"
fi
if [ -x /usr/lib/wine/wineserver32 ]; then
  probe "32-bit wineserver" 126 "Exec format error" "/usr/lib/wine/wineserver32 --version"
fi
probe "64-bit loader" 0 "wine-" "'$DORMIVO_WINE_LOADER64' --version"
probe "wineserver" 0 "Wine" "wineserver --version"
probe "the scripts' loader check" 0 "no: " \
  ". '$here/wine-loader.sh'; wine_check_loaders
   echo \"\$DORMIVO_WINE32: \$DORMIVO_WINE32_PROBLEM\""
probe "a namespace inside the namespace" 0 "nested" "'$here/without-wine32.sh' echo nested"

if ! wine32_refused_here; then
  after_code=0
  after=$("$DORMIVO_WINE_LOADER32" --version 2>&1) || after_code=$?
  if [ "$after_code" -ne "$outside_code" ] || [ "$after" != "$outside" ]; then
    echo "FAILED: outside the namespace the 32-bit loader changed: exit $outside_code before," \
      "$after_code after; output \"$outside\" before, \"$after\" after"
    failures=$((failures + 1))
  else
    echo "ok: outside the namespace the 32-bit loader is as it was (exit $after_code)"
  fi
fi

echo "$failures failed"
[ "$failures" -eq 0 ]
