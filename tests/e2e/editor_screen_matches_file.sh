#!/usr/bin/env bash
# What the user sees is what the file holds. Starts the real editor on an empty 320 x 240 drawing
# at a zoom, then runs a table of scenarios: each tool draws a shape and is left in one way
# (another tool's key, the arrow tool's button, Escape, a press on the page, Ctrl+S, Ctrl+A,
# Undo); Undo and Redo step over curves and ellipses; an object is copied, pasted and moved.
# After every step nothing is selected (Shift+F2), the drawing is saved (Ctrl+S), and the page
# grabbed from the screen must equal the converter's drawing of the saved file pixel for pixel,
# and the file must hold exactly the objects the steps made.
# Usage: editor_screen_matches_file.sh <bin-dir> <zoom percent: 50, 100 or 200> [full|short]
set -euo pipefail
bin=${1:?bin dir}
zoom=${2:?zoom percent}
table=${3:-full}
editor="$bin/tessary-draw"
convert_tool="$bin/tessary-convert"
[ -x "$editor" ] || { echo "no editor at $editor"; exit 1; }
[ -n "${DISPLAY:-}" ] || { echo "DISPLAY is not set"; exit 1; }

drawing_dir=$(mktemp -d)
saved="$drawing_dir/screen.vemo"
printf 'Page (W(320)  H(240) C(16777215))\r\nScene()\r\n' >"$saved"
e2e_name=editor_screen_matches_file_$zoom
e2e_open=$saved
e2e_page_size=320x240
e2e_data=$bin
# shellcheck source=editor_session.sh
source "$(dirname "$0")/editor_session.sh"
trap 'cleanup; rm -rf "$drawing_dir"' EXIT

# The zoom box (the editable box of the view toolbar) takes the zoom typed into it.
if [ "$zoom" != 100 ]; then
  xdotool mousemove --window "$main" 100 67 click --repeat 3 1
  sleep 0.2
  xdotool type --delay 20 "$zoom %"
  xdotool key Return
  sleep 0.5
  find_page $((320 * zoom / 100)) $((240 * zoom / 100))
  # The page takes the keys again.
  click $((pw - 3)) $((ph - 3))
fi
z() { echo $(($1 * zoom / 100)); } # page units to screen pixels at the zoom
zoom_arg=$(awk -v z="$zoom" 'BEGIN { print z / 100 }')

objects=0 step=0
check() { # what the step was
  step=$((step + 1))
  local count
  saved_page_is_file "$saved" "step $step ($1)" --zoom "$zoom_arg"
  count=$("$convert_tool" --info "$saved" | awk '/^Objects:/ { print $2 }')
  [ "$count" = "$objects" ] || fail "step $step ($1): the file holds $count objects, not $objects"
  echo "step $step ($1): $count objects, screen = file"
}

# Where step n draws: a 5 x 4 grid of 60 x 50 cells, keeping the bottom-right corner free for
# presses on the empty page.
cell() { # n -> "x y" of the cell's top-left, page units
  local n=$(($1 % 19))
  echo "$((10 + n % 5 * 60)) $((10 + n / 5 % 4 * 50))"
}
drag_units() { drag "$(z "$1")" "$(z "$2")" "$(z "$3")" "$(z "$4")"; }
click_units() { click "$(z "$1")" "$(z "$2")"; }

draw_shape() { # tool, cell x, cell y
  local x=$2 y=$3
  case $1 in
  rectangle) xdotool key r; sleep 0.2; drag_units $((x + 5)) $((y + 5)) $((x + 45)) $((y + 35)) ;;
  ellipse) xdotool key e; sleep 0.2; drag_units $((x + 5)) $((y + 5)) $((x + 45)) $((y + 35)) ;;
  star) xdotool key asterisk; sleep 0.2; drag_units $((x + 5)) $((y + 5)) $((x + 45)) $((y + 35)) ;;
  freeline) xdotool key p; sleep 0.2; drag_units $((x + 5)) $((y + 30)) $((x + 45)) $((y + 10)) ;;
  polyline)
    xdotool key l; sleep 0.2
    click_units $((x + 5)) $((y + 35)); click_units $((x + 25)) $((y + 5)); click_units $((x + 45)) $((y + 35))
    ;;
  polygon)
    xdotool key shift+l; sleep 0.2
    click_units $((x + 5)) $((y + 35)); click_units $((x + 25)) $((y + 5)); click_units $((x + 45)) $((y + 35))
    ;;
  curve)
    xdotool key b; sleep 0.2
    click_units $((x + 5)) $((y + 35)); click_units $((x + 10)) $((y + 5))
    click_units $((x + 40)) $((y + 5)); click_units $((x + 45)) $((y + 35))
    ;;
  esac
}

leave() { # way
  case $1 in
  key) xdotool key s ;;
  button) xdotool mousemove --window "$main" 16 99 click 1 ;; # the arrow tool's button
  escape) xdotool key Escape ;;
  press) click $(($(z 320) - 4)) $(($(z 240) - 4)) ;;
  save) xdotool key ctrl+s ;;
  selectall) xdotool key ctrl+a ;;
  undo) xdotool key ctrl+z ;;
  esac
  sleep 0.3
}

tools="rectangle ellipse star freeline polyline polygon curve"
if [ "$table" = full ]; then
  ways="key button escape press save selectall undo"
else
  ways="key save"
fi
n=0
for tool in $tools; do
  for way in $ways; do
    read -r x y <<<"$(cell $n)"
    n=$((n + 1))
    draw_shape "$tool" "$x" "$y"
    leave "$way"
    # Undo takes back the shape that leaving finished.
    [ "$way" = undo ] || objects=$((objects + 1))
    check "$tool, left by $way"
  done
done

if [ "$table" = full ]; then
  # Undo and Redo over curves and ellipses: each state shows as it is stored.
  read -r x y <<<"$(cell 17)"
  draw_shape ellipse "$x" "$y"; objects=$((objects + 1)); check "an ellipse"
  read -r x y <<<"$(cell 18)"
  draw_shape curve "$x" "$y"; leave key; objects=$((objects + 1)); check "a curve"
  xdotool key ctrl+z; objects=$((objects - 1)); check "the curve undone"
  xdotool key ctrl+z; objects=$((objects - 1)); check "the ellipse undone"
  xdotool key ctrl+y; objects=$((objects + 1)); check "the ellipse redone"
  xdotool key ctrl+y; objects=$((objects + 1)); check "the curve redone"

  # Copy, paste and move: the pasted copy is selected where the original was and moves alone.
  read -r x y <<<"$(cell 19)"
  draw_shape rectangle "$x" "$y"; leave key; objects=$((objects + 1)); check "a rectangle to copy"
  click_units $((x + 5)) $((y + 20))
  xdotool key ctrl+c ctrl+v
  sleep 0.3
  drag_units $((x + 5)) $((y + 20)) $((x + 25)) $((y + 30))
  objects=$((objects + 1))
  check "the pasted copy moved"
  text=$(tr -d '\r' <"$saved")
  echo "$text" | grep -q "Transformation(1 0 0 0 1 0 20 10 1 )" || fail "the pasted copy did not move"

  # A palette colour given to a rectangle drawn after an ellipse shows as the file says.
  read -r x y <<<"$(cell 14)"
  draw_shape ellipse "$x" "$y"; objects=$((objects + 1)); check "an ellipse before a rectangle"
  read -r x y <<<"$(cell 15)"
  draw_shape rectangle "$x" "$y"; leave key; objects=$((objects + 1)); check "the rectangle"
  click_units $((x + 5)) $((y + 20))
  xdotool mousemove --window "$main" 150 866 click 1 # the palette's red cell
  sleep 0.3
  check "the rectangle filled red from the palette"
  tr -d '\r' <"$saved" | grep -o 'RectAngle( [^)]*)[^)]*)[^)]*)[^)]*)[^)]*)' | tail -n 1 |
    grep -q 'FillColor(255)' || fail "the palette's red did not reach the rectangle"

  # Point editing: Delete takes the chosen vertex away, and the editing goes on until a press
  # away from the handles puts the object back.
  read -r x y <<<"$(cell 16)"
  draw_shape polyline "$x" "$y"
  click_units $((x + 55)) $((y + 5))
  xdotool key Return
  sleep 0.3
  objects=$((objects + 1))
  check "a polyline of four points"
  click_units $((x + 15)) $((y + 20))
  xdotool key n
  sleep 0.5
  click_units $((x + 25)) $((y + 5))
  xdotool key Delete
  sleep 0.3
  leave press
  check "a vertex deleted in point editing"
  tr -d '\r' <"$saved" | grep -o 'NumPoints([0-9]*)' | tail -n 1 | grep -qx 'NumPoints(3)' ||
    fail "point editing did not delete the vertex"
fi

kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
pid=""
echo "ok"
