#!/usr/bin/env bash
# Draws each examples/src/NAME.txt as a PNG sheet and imports it with grftool into
# examples/NAME.GRF. Run through the build: cmake --build build --target examples
set -euo pipefail
grfsheet=$1 grftool=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$work"
for source in "$here"/src/*.txt; do
  name=$(basename "$source" .txt)
  "$grfsheet" "$source" "$work/$name.png"
  # A fresh file each time, so that no .BAK is left beside the samples.
  rm -f "$work/$name.GRF" "$work/$name.BAK"
  "$grftool" import "$work/$name.png" "$work/$name.GRF" >/dev/null
  "$grftool" info "$work/$name.GRF" >/dev/null
  cp "$work/$name.GRF" "$here/$name.GRF"
  echo "examples/$name.GRF"
done
