#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs one for a bounded time.
#   tests/fuzz/run.sh [seconds] [target]
#   targets: fuzz_drawing_text (default; a save must read back the same), fuzz_render (drawing
#   and metafile export of what reads, a slow input being a finding), fuzz_palette,
#   fuzz_font_reader
# Findings (crash-*, timeout-*, oom-*) land in the working folder of the run.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-600}
target=${2:-fuzz_drawing_text}
case "$target" in
  fuzz_drawing_text | fuzz_render) corpus=tests/fuzz/corpus dict=tests/fuzz/drawing_text.dict ;;
  fuzz_palette) corpus=tests/fuzz/corpus_palette dict=tests/fuzz/palette.dict ;;
  fuzz_font_reader) corpus=tests/fuzz/font_corpus dict=tests/fuzz/font_reader.dict ;;
  *) echo "unknown fuzz target: $target" >&2; exit 2 ;;
esac
bash scripts/deps.sh --fuzz
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DTESSARY_FUZZ=ON -DTESSARY_UI=OFF -DTESSARY_BENCH=OFF >/dev/null
cmake --build build-fuzz -j2 --target "$target"
work=$(mktemp -d)
cp "$corpus"/* "$work/"
cd "$work"
# What the libraries below us keep for the life of the process is not a finding.
export LSAN_OPTIONS="suppressions=$OLDPWD/tests/lsan.supp:print_suppressions=0"
"$OLDPWD/build-fuzz/bin/$target" -dict="$OLDPWD/$dict" \
  -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "$work"
