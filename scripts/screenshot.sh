#!/usr/bin/env bash
# Makes the README's picture of the editor: the real program, started under a private Xvfb with
# the shipped sample drawing open, grabbed as the user sees it.
# Usage: scripts/screenshot.sh [bin-dir] [out.png]   (needs Xvfb, xdotool and ImageMagick)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$repo/build/bin}
out=${2:-$repo/docs/screenshot.png}
for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 1; }
done
[ -x "$bin/tessary-draw" ] || { echo "no editor in $bin (build it first)" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid="" pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$work/display")"
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

# A program folder and settings of its own, with the shipped palettes, patterns and samples.
export TESSARY_HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state"
mkdir -p "$TESSARY_HOME" "$XDG_CONFIG_HOME"
cp -r "$repo/data/." "$TESSARY_HOME/"

"$bin/tessary-draw" "$TESSARY_HOME/Samples/Showcase.vemo" >"$work/editor.log" 2>&1 &
pid=$!
main=""
for _ in $(seq 200); do
  main=$(xdotool search --all --onlyvisible --pid "$pid" --name '^Tessary Draw' 2>/dev/null | head -n1 || true)
  [ -n "$main" ] && break
  sleep 0.1
done
[ -n "$main" ] || { cat "$work/editor.log" >&2; echo "the editor window did not appear" >&2; exit 1; }
sleep 2
mkdir -p "$(dirname "$out")"
import -window "$main" "$out"
echo "wrote $out"
