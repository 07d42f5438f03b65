#!/usr/bin/env bash
# Whole-program figures on generated drawings of 0, 1 000, 10 000 and 100 000 objects:
#  - PNG output of the same drawing by tessary-convert (from .vemo), rsvg-convert and Inkscape
#    (both from our SVG export of it), repetitions interleaved so that a busy moment of the
#    machine falls on every program alike; the best wall time of each, tessary-convert's CPU
#    time over wall time, and how many times faster it is than each of the others;
#  - the rewrite of the drawing text and the thumbnail, with peak memory.
# rsvg-convert and Inkscape are installed from Debian when missing (as root).
# Usage: bench/run.sh [build-dir]   REPS=n for the repetitions (3), SIZES="0 1000" to choose.
# (The Google Benchmark programs are build/bin/bench_*.)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
bin=$build/bin
reps=${REPS:-3}
sizes=${SIZES:-0 1000 10000 100000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$work}

missing=()
command -v rsvg-convert >/dev/null || missing+=(librsvg2-bin)
command -v inkscape >/dev/null || missing+=(inkscape)
if [ ${#missing[@]} -gt 0 ] && [ "$(id -u)" = 0 ]; then
  apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null 2>&1 \
    || { apt-get update >/dev/null && apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null; }
fi

# run LABEL N COMMAND...: one timed run, appended to $work/runs as "label n wall cpu peakKB".
run() {
  local label=$1 n=$2
  shift 2
  /usr/bin/time -f "%e %U %S %M" -o "$work/time" "$@" >/dev/null 2>"$work/err" \
    || { echo "$label failed on $n objects:"; cat "$work/err"; return 1; }
  read -r wall user sys kb <"$work/time"
  echo "$label $n $wall $(awk "BEGIN{print $user + $sys}") $kb" >>"$work/runs"
}

for n in $sizes; do
  "$bin/make_drawing" "$n" "$work/d$n.vemo"
  "$bin/tessary-convert" "$work/d$n.vemo" "$work/d$n.svg"
done

for _ in $(seq "$reps"); do
  for n in $sizes; do
    run tessary "$n" "$bin/tessary-convert" "$work/d$n.vemo" "$work/t$n.png"
    if command -v rsvg-convert >/dev/null; then
      run rsvg "$n" rsvg-convert "$work/d$n.svg" -o "$work/r$n.png"
    fi
    if command -v inkscape >/dev/null; then
      run inkscape "$n" inkscape --export-type=png --export-filename="$work/i$n.png" "$work/d$n.svg"
    fi
    run rewrite "$n" "$bin/tessary-convert" "$work/d$n.vemo" "$work/o$n.vemo"
    run thumbnail "$n" "$bin/tessary-convert" --size 256 "$work/d$n.vemo" "$work/s$n.png"
  done
done

# The best (lowest wall time) run of each program and size.
best() { # label n -> "wall cpu kb"
  awk -v l="$1" -v n="$2" '$1 == l && $2 == n && (best == "" || $3 < best) { best = $3; line = $3 " " $4 " " $5 }
    END { print line }' "$work/runs"
}

echo "PNG of a 1920 x 1080 page, best of $reps interleaved runs (wall seconds; x = times slower than tessary-convert)"
printf '%9s %10s %9s %10s %10s %8s %10s %8s\n' objects tessary cpu/wall "peak MB" rsvg x inkscape x
for n in $sizes; do
  read -r tw tc tk <<<"$(best tessary "$n")"
  rw=$(best rsvg "$n" | cut -d' ' -f1)
  iw=$(best inkscape "$n" | cut -d' ' -f1)
  ratio() { [ -n "$1" ] && awk "BEGIN{printf \"%.1f\", $1 / ($tw > 0 ? $tw : 0.01)}" || echo -; }
  printf '%9s %10.2f %9.2f %10.1f %10s %8s %10s %8s\n' "$n" "$tw" "$(awk "BEGIN{print $tc / ($tw > 0 ? $tw : 0.01)}")" \
    "$(awk "BEGIN{print $tk / 1024}")" "${rw:--}" "$(ratio "$rw")" "${iw:--}" "$(ratio "$iw")"
done

echo
echo "Drawing text rewrite (.vemo to .vemo) and thumbnail (--size 256), best of $reps"
printf '%9s %10s %10s %10s %10s %10s\n' objects "text MB" rewrite "peak MB" thumbnail "peak MB"
for n in $sizes; do
  read -r ow _ ok <<<"$(best rewrite "$n")"
  read -r sw _ sk <<<"$(best thumbnail "$n")"
  printf '%9s %10.1f %10.2f %10.1f %10.2f %10.1f\n' "$n" \
    "$(awk "BEGIN{print $(stat -c %s "$work/d$n.vemo") / 1048576}")" "$ow" \
    "$(awk "BEGIN{print $ok / 1024}")" "$sw" "$(awk "BEGIN{print $sk / 1024}")"
done
