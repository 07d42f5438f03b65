#!/usr/bin/env bash
# Starts the real editor, chooses the text tool with the T key, clicks on the page, types a text
# straight into the Edit Text dialog (the keyboard is in its text box) and confirms it with
# Alt+O, double-clicks the text and types another one over the selected old one. Then a click on
# a palette cell and the E key draw a filled ellipse, and Ctrl with the wheel over the page zooms
# it to 150 %. It saves the drawing with File > Save As and checks that the saved file holds the
# text with the second text, black on white, whose outline lies right of and below the click,
# and the ellipse with the palette's solid fill.
# Usage: editor_text_tool.sh <bin-dir>   (needs Xvfb, xdotool and ImageMagick)
# It runs on an X server of its own: on display $TESSARY_E2E_DISPLAY when that is set, else on
# the first free display.
set -euo pipefail
bin=${1:?usage: editor_text_tool.sh <bin-dir>}
editor="$bin/tessary-draw"
fail() {
  echo "FAIL: $1"
  if [ -n "${saved:-}" ] && [ -f "$saved" ]; then cp "$saved" "${TMPDIR:-/tmp}/editor_text_tool_failed.vemo"; fi
  [ -n "${main:-}" ] && import -window root "${TMPDIR:-/tmp}/editor_text_tool_failed.png" 2>/dev/null
  exit 1
}
[ -x "$editor" ] || fail "no editor at $editor"
for tool in Xvfb xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed"; exit 77; }
done

work=$(mktemp -d)
xvfb_pid=""
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

if [ -n "${TESSARY_E2E_DISPLAY:-}" ]; then
  Xvfb "$TESSARY_E2E_DISPLAY" -screen 0 1600x1000x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=$TESSARY_E2E_DISPLAY
else
  Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || fail "Xvfb did not start"
  export DISPLAY=":$(cat "$work/display")"
fi
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
xdotool getmouselocation >/dev/null 2>&1 || fail "the X server on $DISPLAY does not answer"

export TESSARY_HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state"
mkdir -p "$TESSARY_HOME/Samples" "$XDG_CONFIG_HOME"
# The palette bar shows the palettes of the program's folder.
cp -r "$(cd "$(dirname "$0")/../.." && pwd)/data/Palette" "$TESSARY_HOME/"
saved="$work/text.vemo"

# Waits up to $1 seconds for a window whose name matches $2; prints its id.
wait_window() {
  local seconds=$1 name=$2 id
  for _ in $(seq $((seconds * 10))); do
    id=$(xdotool search --all --onlyvisible --pid "$pid" --name "$name" 2>/dev/null | head -n1 || true)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

"$editor" >"$work/editor.log" 2>&1 &
pid=$!
main=$(wait_window 20 '^Tessary Draw \[\]$') || { cat "$work/editor.log"; fail "the editor window did not appear"; }
xdotool windowfocus --sync "$main" 2>/dev/null || xdotool windowfocus "$main"
sleep 1

# The page: the white 640 x 480 area inside the window.
import -window "$main" "$work/screen.png"
page=$(convert "$work/screen.png" -fill black +opaque white \
  -define connected-components:verbose=true -define connected-components:area-threshold=200000 \
  -connected-components 4 null: | awk '$NF == "srgb(255,255,255)" || $NF == "gray(255)" { print $2; exit }')
[[ "$page" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "no page on the screen ($page)"
px=${BASH_REMATCH[3]} py=${BASH_REMATCH[4]}
echo "page at $px,$py"
click() { # window x y
  xdotool mousemove --window "$1" "$2" "$3"
  sleep 0.1
  xdotool click 1
  sleep 0.3
}

# Types $1 into the open Edit Text dialog as it opens, with no click: the keyboard is in its
# edit box and a text being edited is selected, so typing replaces it. Alt+O is Ok.
type_and_confirm() {
  local dialog
  dialog=$(wait_window 10 '^Edit Text$') || fail "the Edit Text dialog did not appear"
  xdotool windowfocus --sync "$dialog" 2>/dev/null || xdotool windowfocus "$dialog"
  sleep 0.5
  xdotool type --delay 20 "$1"
  sleep 0.3
  xdotool key alt+o
  for _ in $(seq 50); do
    xdotool search --all --onlyvisible --pid "$pid" --name '^Edit Text$' >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  fail "the dialog did not close on Ok"
}

# A click on the empty page gives it the focus; T chooses the text tool; a click places the text.
click "$main" $((px + 600)) $((py + 20))
xdotool key t
sleep 0.3
click "$main" $((px + 100)) $((py + 50))
type_and_confirm "Tessary text"
sleep 0.5
# A double click on the stem of the first letter (a T 15 pixels wide, 20 high, right of and
# below the click) opens the dialog again on that text; the new text replaces it.
xdotool mousemove --window "$main" $((px + 108)) $((py + 65))
sleep 0.2
xdotool click --repeat 2 --delay 80 1
type_and_confirm "Edited text"
sleep 0.5

# The palette strip: the first row, going up from the bottom, with many colours (not greys, as
# the status bar's text has) across it.
import -window "$main" "$work/screen.png"
height=$(identify -format %h "$work/screen.png")
strip=""
for y in $(seq $((height - 20)) -1 $((height - 120))); do
  colours=$(convert "$work/screen.png" -crop 600x1+0+"$y" +repage -unique-colors txt:- \
    | awk -F'[(),]' 'NR > 1 && !($3 == $4 && $4 == $5) { n++ } END { print n + 0 }')
  if [ "$colours" -gt 12 ]; then strip=$y; break; fi
done
[ -n "$strip" ] || fail "no palette strip on the screen"
# Cell 1 of the default palette is black: its left edge is the first run of black pixels.
black=$(convert "$work/screen.png" -crop 600x1+0+"$strip" +repage txt:- \
  | awk -F'[,:]' '/#000000/ { if (++run == 12 && at == "") at = $1 - 11; next } { run = 0 }
      END { print at }')
[ -n "$black" ] || fail "no black cell in the palette strip"
# Cell 3 of the strip (18 pixels a cell): a solid fill. The E key then chooses the ellipse
# tool: the keys stay with the page after a click on the palette.
click "$main" $((black + 2 * 18 + 9)) "$strip"
xdotool key e
sleep 0.3
xdotool mousemove --window "$main" $((px + 300)) $((py + 200))
xdotool mousedown 1
sleep 0.1
xdotool mousemove --window "$main" $((px + 360)) $((py + 240))
sleep 0.1
xdotool mousemove --window "$main" $((px + 420)) $((py + 280))
sleep 0.1
xdotool mouseup 1
sleep 0.5

# Ctrl and the wheel over the page: the next step of the zoom box, 150 %.
xdotool mousemove --window "$main" $((px + 320)) $((py + 240))
xdotool keydown ctrl
xdotool click 4
xdotool keyup ctrl
sleep 1
import -window "$main" "$work/zoomed.png"
zoomed=$(convert "$work/zoomed.png" -fill black +opaque white \
  -define connected-components:verbose=true -define connected-components:area-threshold=200000 \
  -connected-components 4 null: | awk '$NF == "srgb(255,255,255)" || $NF == "gray(255)" { print $2; exit }')
[[ "$zoomed" =~ ^([0-9]+)x([0-9]+) ]] || fail "no page on the screen after the zoom ($zoomed)"
[ "${BASH_REMATCH[1]}" -ge 900 ] || fail "Ctrl and the wheel did not zoom the page to 150 % ($zoomed)"

# File > Save As, typing the path into the dialog.
xdotool windowfocus --sync "$main" 2>/dev/null || true
xdotool key --clearmodifiers alt+f
sleep 0.5
xdotool key a
save=$(wait_window 10 '^Save As$') || fail "the Save As dialog did not appear"
xdotool windowfocus "$save" 2>/dev/null || true
sleep 0.5
xdotool type --delay 5 "$saved"
xdotool key Return
wait_window 10 '^Tessary Draw \[text.vemo\]$' >/dev/null || fail "the drawing was not saved"
[ -f "$saved" ] || fail "no file at $saved"

text=$(tr -d '\r' < "$saved" | tr '\n' ' ')
echo "$text" | head -c 1500
echo
expect() { # description, extended regular expression over the whole text
  echo "$text" | grep -Eq "$2" || fail "the saved drawing lacks $1"
}
expect "a text object" '^Page .*Scene\( +Text\(  IsBox\(True\) Text\( '
ellipse=$(echo "$text" | grep -oE 'Ellipse\(.*' || true)
[ -n "$ellipse" ] || fail "the saved drawing lacks the ellipse"
echo "$ellipse" | grep -q 'FillStyle(0)' || fail "the ellipse lacks the palette's solid fill"
expect "the edited text" 'TextDraw\(Edited text\) TypeDraw\(6\)'
expect "black on white" 'ForeColor\(0\) FillColor\(16777215\)'
expect "the font" 'Name\(Arial\) Size\(20\)'
[ "$(grep -c 'TextDraw(Edited text)' "$saved")" -eq 1 ] || fail "the drawing holds other than one text"
# Every outline point of the text lies right of and below the click.
points=$(tr -d '\r' < "$saved" | awk '/Text\(/ { t = 1 } /Ellipse\(/ { t = 0 } t' \
  | grep -oE 'X\(-?[0-9]+\) Y\(-?[0-9]+\)' | tr -d 'XY()')
[ -n "$points" ] || fail "the text has no outline"
echo "$points" | awk '$1 <= 100 || $2 <= 50 { bad = 1 } END { exit bad }' \
  || fail "an outline point lies left of or above the click"

kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
pid=""
echo "ok"
