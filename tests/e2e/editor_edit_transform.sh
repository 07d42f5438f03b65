#!/usr/bin/env bash
# Starts the real editor on an X server of its own, draws a rectangle, copies it (Ctrl+C: the
# system clipboard then holds its drawing text, as another program reads it), pastes it
# (Ctrl+V), turns the copy by 45 degrees through the transform panel's Rotation page, deletes
# it (Del), takes the deletion back (Ctrl+Z) and saves the drawing with File > Save As; the
# saved file must hold the rectangle and its turned copy.
# Usage: editor_edit_transform.sh <bin-dir>   (needs Xvfb, xdotool and ImageMagick)
set -euo pipefail
bin=${1:?bin dir}
editor="$bin/tessary-draw"
reader="$bin/clipboard_text"
[ -x "$editor" ] || { echo "no editor at $editor"; exit 1; }
[ -x "$reader" ] || { echo "no clipboard reader at $reader"; exit 1; }
command -v Xvfb >/dev/null || { echo "no Xvfb"; exit 77; }

work=$(mktemp -d)
pid=""
xvfb_pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "$1"
  [ -f "$work/screen.png" ] && cp "$work/screen.png" "${TMPDIR:-/tmp}/editor_edit_transform_failed.png" 2>/dev/null
  exit 1
}

# An X server of our own: a free display number chosen by the server itself.
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

export TESSARY_HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state"
mkdir -p "$TESSARY_HOME/Samples" "$XDG_CONFIG_HOME"
saved="$work/edited.vemo"

wait_window() { # seconds, name pattern; prints the window id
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

# Finds the connected area of one colour at least $2 pixels large; prints WxH+X+Y.
area_of() { # colour, minimum area
  import -window "$main" "$work/screen.png"
  convert "$work/screen.png" -fill black +opaque "$1" \
    -define connected-components:verbose=true -define connected-components:area-threshold="$2" \
    -connected-components 4 null: | awk -v want="$3" '$NF == want { print $2; exit }'
}
page=$(area_of white 200000 'srgb(255,255,255)')
[[ "$page" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "no page on the screen ($page)"
px=${BASH_REMATCH[3]} py=${BASH_REMATCH[4]}

at() { echo "--window $main $((px + $1)) $((py + $2))"; }
move() { xdotool mousemove $(at "$1" "$2"); sleep 0.05; }
drag() { # x1 y1 x2 y2
  move "$1" "$2"
  xdotool mousedown 1
  sleep 0.1
  local i
  for i in 1 2 3 4 5; do move $(($1 + ($3 - $1) * i / 5)) $(($2 + ($4 - $2) * i / 5)); done
  sleep 0.1
  xdotool mouseup 1
  sleep 0.3
}
click() { move "$1" "$2"; xdotool click 1; sleep 0.3; }
key() { xdotool key --clearmodifiers "$1"; sleep 0.4; }

# A rectangle from (100, 50) to (300, 200), finished by a press away from its handles.
click 600 20
key r
drag 100 50 300 200
click 600 450
# Pick it on its top edge and copy it.
click 150 50
key ctrl+c
clip=$("$reader")
echo "clipboard: ${clip:0:120}"
[[ "$clip" == RectAngle\(* ]] || fail "the clipboard does not hold the rectangle's drawing text"
[[ "$clip" == *"X(300) Y(200) P(2)"* ]] || fail "the clipboard's text lacks the rectangle's corner"
# Paste: the copy lies on top; a press on the edge picks it.
key ctrl+v
click 150 50

# The transform panel on its Rotation page (Arrange > Transform > Rotate, Ctrl+F6).
key ctrl+F6
panel=$(area_of 'rgb(220,226,241)' 8000 'srgb(220,226,241)')
[[ "$panel" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "no transform panel on the screen ($panel)"
tx=${BASH_REMATCH[3]} ty=${BASH_REMATCH[4]}
echo "panel at $tx,$ty"
# The Rotation page's field and "Apply", from the panel's coloured area (the body of MeForm3
# below its caption bar, where the panel sits at (7, 2)).
panel_click() { # x y inside the coloured area; clicks count
  xdotool mousemove --window "$main" $((tx + $1)) $((ty + $2))
  sleep 0.1
  xdotool click --repeat "$3" --delay 80 1
  sleep 0.3
}
panel_click $((7 + 7 + 37 + 23)) $((2 + 31 + 34 + 11)) 3
xdotool type --delay 20 "45"
panel_click $((7 + 7 + 13 + 50)) $((2 + 31 + 84 + 10)) 1

# Whether the 5 x 5 pixels around a page point hold anything but white.
drawn_at() { # x y
  import -window "$main" "$work/screen.png"
  convert "$work/screen.png" -crop "5x5+$((px + $1 - 2))+$((py + $2 - 2))" txt:- \
    | tail -n +2 | grep -qv 'srgb(255,255,255)\|gray(255)\|#FFFFFF'
}
# The middle of the copy's top edge, turned about the centre (200, 125), lies at (253, 72).
drawn_at 253 72 || fail "the turned copy does not show"
# Delete the turned copy, then take the deletion back.
key Delete
! drawn_at 253 72 || fail "Delete left the turned copy on the page"
key ctrl+z
drawn_at 253 72 || fail "Undo did not bring the turned copy back"

# File > Save As.
key alt+f
xdotool key a
dialog=$(wait_window 10 '^Save As$') || { import -window "$main" "$work/screen.png"; fail "the Save As dialog did not appear"; }
xdotool windowfocus "$dialog" 2>/dev/null || true
sleep 0.5
xdotool type --delay 5 "$saved"
xdotool key Return
wait_window 10 '^Tessary Draw \[edited.vemo\]$' >/dev/null || {
  import -window "$main" "$work/screen.png"
  fail "the drawing was not saved"
}
text=$(tr -d '\r' < "$saved" | tr '\n' ' ')
echo "${text:0:3000}"
[ "$(grep -o 'RectAngle(  IsBox' "$saved" | wc -l)" -eq 2 ] || fail "the drawing does not hold two rectangles"
echo "$text" | grep -Eq 'Angle\(0\) +Transformation\(1 0 0 0 1 0 0 0 1 \)' || fail "the first rectangle is not as drawn"
# Turned by 45 degrees about the rectangle's centre (200, 125).
echo "$text" | grep -Eq 'Angle\(45\) +Transformation\(0\.7071068 0\.7071068 0 -0\.7071068 0\.7071068 0 ' \
  || fail "the copy is not turned by 45 degrees"

kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
pid=""
echo "ok"
