#!/usr/bin/env bash
# Whole-program figures: tessary-convert on generated drawings (rewrite and PNG export, time and
# peak memory), side by side with rsvg-convert rendering our SVG export of the same drawing.
# Usage: bench/run.sh [build-dir]   (Google Benchmark programs: build/bin/bench_*)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
bin=$build/bin
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$work}

measure() { # label command...
  local label=$1; shift
  local best=""
  local rss=""
  for _ in 1 2 3; do
    /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>"$work/err" || { cat "$work/err"; return 1; }
    read -r secs kb < "$work/time"
    if [ -z "$best" ] || awk "BEGIN{exit !($secs < $best)}"; then best=$secs; rss=$kb; fi
  done
  printf '%-44s %8.2f s %8.1f MB peak\n' "$label" "$best" "$(awk "BEGIN{print $rss/1024}")"
}

for n in 1000 10000 100000; do
  "$bin/make_drawing" "$n" "$work/d$n.vemo"
  size=$(stat -c %s "$work/d$n.vemo")
  printf '%d objects: %.1f MB of drawing text\n' "$n" "$(awk "BEGIN{print $size/1048576}")"
  measure "  tessary-convert rewrite (.vemo)" "$bin/tessary-convert" "$work/d$n.vemo" "$work/out$n.vemo"
done

for n in 1000 10000; do
  "$bin/tessary-convert" "$work/d$n.vemo" "$work/d$n.svg"
  measure "  $n objects: tessary-convert to PNG" "$bin/tessary-convert" "$work/d$n.vemo" "$work/t$n.png"
  measure "  $n objects: thumbnail (--size 256)" "$bin/tessary-convert" --size 256 "$work/d$n.vemo" "$work/s$n.png"
  if command -v rsvg-convert >/dev/null; then
    measure "  $n objects: rsvg-convert of our SVG to PNG" rsvg-convert "$work/d$n.svg" -o "$work/r$n.png"
  fi
done
