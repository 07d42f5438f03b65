#!/usr/bin/env bash
# View > Smooth drawing as a user meets it: the editor opens the sample through File > Open and
# shows it exactly as the converter draws it; the menu entry turns the smooth view on, the page
# on the screen changes and equals the converter's --smooth drawing of the same file, pixel for
# pixel; after a restart the editor shows the sample smooth at once, the setting kept.
# Usage: editor_smooth_view.sh <bin-dir>   (needs DISPLAY, xdotool and ImageMagick)
set -euo pipefail
bin=${1:?bin dir}
editor="$bin/tessary-draw"
convert_tool="$bin/tessary-convert"
[ -x "$editor" ] || { echo "no editor at $editor"; exit 1; }
[ -n "${DISPLAY:-}" ] || { echo "DISPLAY is not set"; exit 1; }

drawing_dir=$(mktemp -d)
sample="$drawing_dir/Showcase.vemo"
cp "$bin/Samples/Showcase.vemo" "$sample"
# The editor starts on an empty page of the sample's size, so the page can be found on screen.
empty="$drawing_dir/empty.vemo"
printf 'Page (W(640)  H(480) C(16777215))\r\nScene()\r\n' >"$empty"
e2e_name=editor_smooth_view
e2e_open=$empty
e2e_data=$bin
# shellcheck source=editor_session.sh
source "$(dirname "$0")/editor_session.sh"
trap 'cleanup; rm -rf "$drawing_dir"' EXIT

# The page grabbed from the screen must be the converter's drawing of the sample ($1: how).
page_is() { # what, converter options...
  local what=$1
  shift
  xdotool windowraise "$main" 2>/dev/null || true
  sleep 0.5
  page_is_file "$sample" "$what" "$@"
  cp "$work/shot.png" "$work/$what.png"
  echo "$what: screen = converter $*"
}

open_drawing "$sample"
page_is exact

# View > Smooth drawing: the third entry of the View menu (separators are passed over).
xdotool key --clearmodifiers alt+v
sleep 0.5
xdotool key Down Down Return
sleep 1
page_is smooth --smooth
changed=$(compare -metric AE "$work/exact.png" "$work/smooth.png" null: 2>&1 || true)
[ "$changed" -gt 1000 ] || fail "the smooth view changed only $changed pixels"
echo "the smooth view changed $changed pixels"

# A restart on the sample shows it smooth straight away.
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
"$editor" "$sample" >"$work/editor.log" 2>&1 &
pid=$!
main=$(wait_window 20 '^Tessary Draw \[Showcase\.vemo\]$') || { cat "$work/editor.log"; fail "the editor did not start again"; }
xdotool windowfocus --sync "$main" 2>/dev/null || xdotool windowfocus "$main"
sleep 1
page_is "smooth after a restart" --smooth

kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
pid=""
echo "ok"
