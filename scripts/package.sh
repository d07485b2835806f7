#!/usr/bin/env bash
# Builds the shipped 32-bit Notifier.exe and LogView.exe (stripped by the linker) and makes the
# release in build/package: Dormivo-<version>-win32.zip with the two programs, the task files for
# Windows' Task Scheduler (resources/tasks), the README, the licence and BUILDINFO.txt (the commit
# and the toolchain) at its top, the same files unpacked
# beside it, and SHA256SUMS with the SHA-256 of the archive and of each program, as sha256sum -c
# reads it. The same commit built with the same toolchain gives the same bytes, in any folder and
# at any time: the files in the archive are in the order of their names, with fixed permissions
# and the time SOURCE_DATE_EPOCH (seconds since 1970), which is the commit's time unless the
# caller sets it. Outside a git checkout the caller must set it.
set -euo pipefail
cd "$(dirname "$0")/.."

# Whether the folder is the top of a git checkout (and not a folder inside another one).
in_checkout() {
  local up
  up=$(git rev-parse --show-cdup 2>/dev/null) && [ -z "$up" ]
}

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  if ! in_checkout; then
    echo "not a git checkout: set SOURCE_DATE_EPOCH to the release's time (seconds since 1970)" >&2
    exit 1
  fi
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
fi

# A build tree that is already configured keeps its settings (the test command turns the Wine
# tests off in it on a machine that refuses 32-bit programs).
[ -f build/win32/CMakeCache.txt ] || cmake --preset win32 >/dev/null
cmake --build --preset win32 --target Notifier LogView
version=$(sed -n 's/^project(Dormivo VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
# Debian's Python packs the archive (its zlib decides the compressed bytes), even where another
# python3 comes first in PATH.
python=/usr/bin/python3
[ -x "$python" ] || python=$(command -v python3)

# cached <name>: a setting of the build tree.
cached() {
  sed -n "s/^$1:[A-Z]*=//p" build/win32/CMakeCache.txt
}

# The Debian package that holds a file, with its version.
package_of() {
  local package
  package=$(dpkg-query -S "$(readlink -f "$1")" 2>/dev/null | sed -n '1s/: .*//p') || true
  if [ -n "$package" ]; then
    dpkg-query -W -f='${Package} ${Version}\n' "$package"
  else
    echo "(no Debian package holds $(basename "$1"))"
  fi
}

# What the release was made from and with: the commit, its time and every tool whose version
# can change the bytes, with the Debian packages of the tools and of the libraries linked in.
build_info() {
  local cxx rc commit
  cxx=$(cached CMAKE_CXX_COMPILER)
  rc=$(cached CMAKE_RC_COMPILER)
  commit="unknown (not a git checkout)"
  if in_checkout; then
    commit=$(git rev-parse HEAD)
    [ -z "$(git status --porcelain --untracked-files=no)" ] || commit+=" with uncommitted changes"
  fi
  echo "Dormivo $version for 32-bit Windows: Notifier.exe and LogView.exe"
  echo
  echo "Commit: $commit"
  echo "Time of the files (SOURCE_DATE_EPOCH): $SOURCE_DATE_EPOCH," \
    "$(date -u -d "@$SOURCE_DATE_EPOCH" '+%Y-%m-%d %H:%M:%S UTC')"
  echo
  echo "Tools:"
  {
    "$cxx" --version | sed -n 1p
    "$("$cxx" -print-prog-name=ld)" --version | sed -n 1p
    "$rc" --version | sed -n 1p
    cmake --version | sed -n 1p
    make --version | sed -n 1p
    "$python" -c 'import sys, zlib
print("Python", sys.version.split()[0], "with zlib", zlib.ZLIB_RUNTIME_VERSION)'
  } | sed 's/^/  /'
  echo
  echo "Debian packages of the tools and of the libraries linked in:"
  {
    for tool in "$cxx" "$("$cxx" -print-prog-name=cc1plus)" "$("$cxx" -print-prog-name=ld)" \
      "$rc" "$(command -v cmake)" "$(command -v make)" "$python"; do
      package_of "$tool"
    done
    for library in libstdc++.a libgcc.a libgcc_eh.a libmingw32.a libmsvcrt.a libwinpthread.a \
      libkernel32.a; do
      package_of "$("$cxx" -print-file-name=$library)"
    done
  } | sort -u | sed 's/^/  /'
}

out=$PWD/build/package
archive=Dormivo-$version-win32.zip
rm -rf "$out"
mkdir -p "$out"
tasks=(Dormivo-Nightly-PowerOff.xml Dormivo-Weekly-Restart.xml)
cp build/win32/wine-bin/Notifier.exe build/win32/wine-bin/LogView.exe README.md LICENSE \
  "${tasks[@]/#/resources/tasks/}" "$out/"
build_info >"$out/BUILDINFO.txt"
"$python" scripts/zip_release.py "$out/$archive" "$SOURCE_DATE_EPOCH" \
  "$out"/{BUILDINFO.txt,LICENSE,LogView.exe,Notifier.exe,README.md} "${tasks[@]/#/$out/}"
(cd "$out" && sha256sum "$archive" LogView.exe Notifier.exe >SHA256SUMS)
echo "$out/$archive"
