#!/usr/bin/env bash
# Starts the real editor and draws with the mouse, choosing each tool by its shortcut key: a
# polyline (L), a free polygon (Shift+L) and a curve (B), each ended by a right click and finished
# by a click away from its handles. Then it picks the polyline with the arrow tool, edits its
# points (N) by dragging its last vertex, undoes and redoes that, saves the drawing with File >
# Save As and checks that the saved file holds the points that were clicked and the edited one.
# Usage: editor_draw_freeform.sh <bin-dir>   (needs DISPLAY, xdotool and ImageMagick)
set -euo pipefail
bin=${1:?bin dir}
editor="$bin/tessary-draw"
[ -x "$editor" ] || { echo "no editor at $editor"; exit 1; }
[ -n "${DISPLAY:-}" ] || { echo "DISPLAY is not set"; exit 1; }

e2e_name=editor_draw_freeform
# shellcheck source=editor_session.sh
source "$(dirname "$0")/editor_session.sh"
saved="$work/freeform.vemo"

# Left clicks at the points given as x y pairs.
clicks() { while [ $# -ge 2 ]; do click "$1" "$2"; shift 2; done; }

# A click on the empty page gives it the focus and changes nothing.
click 600 20
# L: the polyline tool.
xdotool key l
sleep 0.3
clicks 50 50 150 50 150 120
rclick 300 20
click 600 450
# Shift+L: the free polygon tool.
xdotool key shift+l
sleep 0.3
clicks 250 50 350 50 300 150
rclick 300 20
click 600 450
# B: the curve tool, one Bezier segment of four points.
xdotool key b
sleep 0.3
clicks 50 250 100 180 200 180 250 250
rclick 300 20
click 600 450
# The arrow tool is back: pick the polyline on its first side, away from its vertices.
click 100 50
# N: point editing of the picked polyline; its last vertex goes from (150, 120) to (170, 140),
# and a click away from the handles puts it back into the drawing.
xdotool key n
sleep 0.5
drag 150 120 170 140
click 600 450
# Undo takes the edit back, Redo brings it again.
xdotool key ctrl+z
sleep 0.3
xdotool key ctrl+y
sleep 0.3

# File > Save As (Save itself waits for a file name; Ctrl+S would do the same once there is one).
xdotool key --clearmodifiers alt+f
sleep 0.5
xdotool key a
dialog=$(wait_window 10 '^Save As$') || { import -window "$main" "$work/screen.png"; fail "the Save As dialog did not appear"; }
xdotool windowfocus "$dialog" 2>/dev/null || true
sleep 0.5
xdotool type --delay 5 "$saved"
xdotool key Return
wait_window 10 '^Tessary Draw \[freeform.vemo\]$' >/dev/null || {
  import -window "$main" "$work/screen.png"
  xdotool search --name '.' getwindowname %@ 2>/dev/null | sort -u
  fail "the drawing was not saved"
}
[ -f "$saved" ] || fail "no file at $saved"

# The saved text, one item per line (its items end with CR LF).
text=$(tr -d '\r' < "$saved")
echo "$text" | head -c 4000
expect() { # description, extended regular expression over the whole text (newlines as spaces)
  echo "$text" | tr '\n' ' ' | grep -Eq "$2" || fail "the saved drawing lacks $1"
}
# Undo and Redo read the drawing back from its text: a free polygon then carries the outer
# keyword "Polyline" (its path keeps its kind, 2).
expect "the free polygon" '(FreePolygon|Polyline)\( IsClosed\(True\).*TypeDraw\(2\).*NumPoints\(3\) +X\(250\) Y\(50\) P\(6\) +X\(350\) Y\(50\) P\(2\) +X\(300\) Y\(150\) P\(3\)'
expect "the curve" 'Curve\( IsClosed\(False\).*TypeDraw\(12\).*NumPoints\(4\) +X\(50\) Y\(250\) P\(6\) +X\(100\) Y\(180\) P\(4\) +X\(200\) Y\(180\) P\(4\) +X\(250\) Y\(250\) P\(4\)'
expect "the edited polyline" 'Polyline\( IsClosed\(False\).*TypeDraw\(0\).*NumPoints\(3\) +X\(50\) Y\(50\) P\(6\) +X\(150\) Y\(50\) P\(2\) +X\(170\) Y\(140\) P\(2\)'
[ "$(grep -c 'NumPoints' "$saved")" -eq 3 ] || fail "the drawing holds other than three objects"
# The edited polyline came back on top: it is the last object.
[ "$(grep -o 'TypeDraw([0-9]*)' "$saved" | tail -n1)" = "TypeDraw(0)" ] || fail "the edited polyline is not on top"

kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
pid=""
echo "ok"
