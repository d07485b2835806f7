#!/usr/bin/env bash
# Runs a Windows test program under Wine in a throwaway prefix of its own (wine-root-<name> beside
# the program), made anew for each run and shared with no other test: for tests whose failure
# would harm the prefix they run in (emptying its drive root, profile or Windows folder). The
# prefix of a run that failed is never used again. DORMIVO_THROWAWAY_PREFIX tells the program
# which prefix that is, so that it can refuse to run anywhere else.
#   run-in-own-prefix.sh <name> <program.exe> [arguments...]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
name=$1
program=$2
shift 2
DORMIVO_WINE_ROOT=$(cd "$(dirname "$program")" && pwd)/wine-root-$name
DORMIVO_THROWAWAY_PREFIX=$DORMIVO_WINE_ROOT/prefix
export DORMIVO_WINE_ROOT DORMIVO_THROWAWAY_PREFIX
end_session() {
  [ -d "$DORMIVO_THROWAWAY_PREFIX" ] || return 0
  WINEPREFIX=$DORMIVO_THROWAWAY_PREFIX wineserver -k 2>/dev/null || true
  WINEPREFIX=$DORMIVO_THROWAWAY_PREFIX wineserver -w 2>/dev/null || true
}
end_session
rm -rf "$DORMIVO_WINE_ROOT"
trap end_session EXIT
"$here/wine-run.sh" "$program" "$@"
