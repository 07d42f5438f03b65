#!/usr/bin/env bash
# A page covered many times over, where most objects lie wholly under opaque ones and are left
# out of drawing: the editor opens it, one object is moved (a patch of the page), then deleted
# (what lay under it shows), everything is selected and dragged (the whole page drawn again),
# and the drag is undone (a kept picture). After every step nothing is selected, the drawing is
# saved, and the page grabbed from the screen must equal the converter's drawing of the saved
# file, pixel for pixel.
# Usage: editor_crowded_page.sh <bin-dir>   (needs DISPLAY, xdotool and ImageMagick)
set -euo pipefail
bin=${1:?bin dir}
editor="$bin/tessary-draw"
convert_tool="$bin/tessary-convert"
[ -x "$editor" ] || { echo "no editor at $editor"; exit 1; }
[ -n "${DISPLAY:-}" ] || { echo "DISPLAY is not set"; exit 1; }

drawing_dir=$(mktemp -d)
saved="$drawing_dir/crowded.vemo"
# 1500 boxes and outlines, solid, hatched and blended, each page pixel under dozens of them;
# the last one, on top, is a solid box at (300, 200)-(360, 250).
awk 'BEGIN {
  srand(11)
  printf "Page (W(640)  H(480) C(16777215))\r\nScene(\r\n"
  for (i = 0; i < 1500; i++) {
    x = int(rand() * 680) - 20; y = int(rand() * 520) - 20
    w = 10 + int(rand() * 120); h = 10 + int(rand() * 90)
    if (i == 1499) { x = 300; y = 200; w = 60; h = 50 }
    style = (i % 7 == 3) ? 4 : (i % 11 == 5 ? 1 : 0)
    blend = (i % 9 == 2) ? 120 : 0
    closed = (i % 13 == 6) ? "False" : "True"
    printf "  RectAngle( IsBox(True) RectAngle( TypeDraw(4) DrawWidth(%d) ForeColor(%d) FillColor(%d) FillStyle(%d) Opacity(%d)", \
      1 + i % 4, int(rand() * 16777215), int(rand() * 16777215), style, blend
    printf " IsClosed(%s) NumPoints(4) X(%d) Y(%d) P(6) X(%d) Y(%d) P(2) X(%d) Y(%d) P(2)", \
      closed, x, y, x + w, y, x + w, y + h
    printf " X(%d) Y(%d) P(2)))\r\n", x, y + h
  }
  printf "  )\r\n"
}' >"$saved"
e2e_name=editor_crowded_page
e2e_data=$bin
# The page is found on the screen while it is empty: the editor starts on an empty one, and
# opens the crowded drawing through File > Open.
empty="$drawing_dir/empty.vemo"
printf 'Page (W(640)  H(480) C(16777215))\r\nScene()\r\n' >"$empty"
e2e_open=$empty
# shellcheck source=editor_session.sh
source "$(dirname "$0")/editor_session.sh"
trap 'cleanup; rm -rf "$drawing_dir"' EXIT

open_drawing "$saved"

step=0
check() { # what the step was
  step=$((step + 1))
  saved_page_is_file "$saved" "step $step ($1)"
  cp "$work/shot.png" "$work/step$step.png"
  echo "step $step ($1): screen = file"
}
objects() { "$convert_tool" --info "$saved" | awk '/^Objects:/ { print $2 }'; }

# The first save writes the drawing as the editor holds it (the generated text is not in the
# form the editor writes), so it is not a change.
check "opened"
[ "$(objects)" = 1500 ] || fail "the file holds $(objects) objects, not 1500"

# The box on top, moved: only the area it left and the area it reaches are drawn again.
xdotool key s
drag 330 225 370 255
check "the top box moved"
grep -q "Transformation(1 0 0 0 1 0 40 30 1 )" "$saved" || fail "the top box did not move"

# Deleted: what was under it shows.
click 370 255
xdotool key Delete
sleep 0.5
check "the top box deleted"
[ "$(objects)" = 1499 ] || fail "the file holds $(objects) objects, not 1499"
changed=$(compare -metric AE "$work/step2.png" "$work/step3.png" null: 2>&1 || true)
[ "$changed" -gt 2000 ] || fail "deleting the top box changed only $changed pixels"

# Everything selected and dragged: the whole page drawn again.
xdotool key ctrl+a
sleep 0.5
drag 100 100 115 110
check "everything dragged"
changed=$(compare -metric AE "$work/step3.png" "$work/step4.png" null: 2>&1 || true)
[ "$changed" -gt 50000 ] || fail "dragging everything changed only $changed pixels"

# Undone: the picture before comes back.
xdotool key ctrl+z
sleep 1
check "the drag undone"
changed=$(compare -metric AE "$work/step3.png" "$work/step5.png" null: 2>&1 || true)
[ "$changed" = 0 ] || fail "the undone drag differs from the page before it in $changed pixels"
echo "the crowded page matched its file at every step"
