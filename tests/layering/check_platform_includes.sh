#!/bin/sh
# The interfaces of the system and their Windows implementation know nothing of the executor:
# no file under platform/ includes a header of app/, cleaning/, storage/ or viewer/.
# Usage: check_platform_includes.sh <source folder>
set -u
cd "$1" || exit 2
found=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"(app|cleaning|storage|viewer)/' platform)
if [ -n "$found" ]; then
  echo "platform/ includes headers of the executor:"
  echo "$found"
  exit 1
fi
echo "platform/ includes no header of app/, cleaning/, storage/ or viewer/"
