#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j2
if [ -x build/bin/tessary-draw ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/bin/tessary-draw "$@"
fi
# Without a window to show (no display, or before the editor exists), do the program's main job
# headless: read the shipped sample drawing, describe it, and write it back.
sample=data/Samples/Showcase.vemo
build/bin/tessary-convert --info "$sample"
out=$(mktemp --suffix=.vemo)
build/bin/tessary-convert "$sample" "$out"
echo "Rewrote $sample to $out"
