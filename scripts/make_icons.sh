#!/usr/bin/env bash
# Draws the PNG icons of the hicolor theme from their SVG sources (run after changing a source;
# the PNGs are kept in the repository so that building needs no SVG tool).
set -euo pipefail
cd "$(dirname "$0")/../desktop/icons"
for name in tessary-draw panoriel; do
  for size in 16 22 24 32 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" "$name.svg" -o "$name-$size.png"
  done
done
