#!/usr/bin/env bash
# Starts the real editor, draws a rectangle (with the R key and the mouse) and an ellipse (E key),
# selects the rectangle with the arrow tool and drags it 40 pixels right and 30 down, saves the
# drawing with File > Save As (typing the path into the dialog), and checks that the saved file
# holds both shapes with the points the mouse gave them and the rectangle's move.
# Usage: editor_draw_shapes.sh <bin-dir>   (needs DISPLAY, xdotool and ImageMagick)
set -euo pipefail
bin=${1:?bin dir}
editor="$bin/tessary-draw"
[ -x "$editor" ] || { echo "no editor at $editor"; exit 1; }
[ -n "${DISPLAY:-}" ] || { echo "DISPLAY is not set"; exit 1; }

e2e_name=editor_draw_shapes
# shellcheck source=editor_session.sh
source "$(dirname "$0")/editor_session.sh"
saved="$work/shapes.vemo"

# A click on the empty page gives it the focus and changes nothing.
click 600 20
# R: the rectangle tool. Drag from (100, 50) to (300, 200), then press away from its handles.
xdotool key r
sleep 0.3
drag 100 50 300 200
click 600 450
# E: the ellipse tool; the release adds it.
xdotool key e
sleep 0.3
drag 350 250 550 400
# The arrow tool is back: pick the rectangle on its top edge (away from its handles) and drag
# it by (40, 30).
click 150 50
drag 150 50 190 80

# File > Save As (Save itself waits for a file name; Ctrl+S would do the same once there is one).
xdotool key --clearmodifiers alt+f
sleep 0.5
xdotool key a
dialog=$(wait_window 10 '^Save As$') || { import -window "$main" "$work/screen.png"; fail "the Save As dialog did not appear"; }
xdotool windowfocus "$dialog" 2>/dev/null || true
sleep 0.5
xdotool type --delay 5 "$saved"
xdotool key Return
wait_window 10 '^Tessary Draw \[shapes.vemo\]$' >/dev/null || {
  import -window "$main" "$work/screen.png"
  xdotool search --name '.' getwindowname %@ 2>/dev/null | sort -u
  fail "the drawing was not saved"
}
[ -f "$saved" ] || fail "no file at $saved"

# The saved text, one item per line (its items end with CR LF).
text=$(tr -d '\r' < "$saved")
echo "$text" | head -c 3000
expect() { # description, extended regular expression over the whole text (newlines as spaces)
  echo "$text" | tr '\n' ' ' | grep -Eq "$2" || fail "the saved drawing lacks $1"
}
expect "the rectangle" 'RectAngle\(  IsBox\(True\) RectAngle\(.*TypeDraw\(4\)'
expect "the rectangle's corners" 'X\(100\) Y\(50\) P\(6\) +X\(300\) Y\(50\) P\(2\) +X\(300\) Y\(200\) P\(2\) +X\(100\) Y\(200\) P\(3\)'
expect "the rectangle's move" 'Transformation\(1 0 0 0 1 0 40 30 1 \) IsClosed\(True\) NumPoints\(4\)'
expect "the ellipse" 'Ellipse\(  IsBox\(False\) Ellipse\(.*TypeDraw\(5\)'
expect "the ellipse's points" 'NumPoints\(13\) +X\(550\) Y\(325\) P\(6\) +X\(550\) Y\(284\) P\(4\) +X\(505\) Y\(250\) P\(4\) +X\(450\) Y\(250\) P\(4\)'
expect "the ellipse in place" 'X\(350\) Y\(325\) P\(4\).*X\(450\) Y\(400\) P\(4\)'
[ "$(grep -c 'NumPoints' "$saved")" -eq 2 ] || fail "the drawing holds other than two objects"

kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
pid=""
echo "ok"
