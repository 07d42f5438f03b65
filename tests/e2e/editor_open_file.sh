#!/usr/bin/env bash
# Starts the real editor, opens a drawing through File > Open (typing the path into the file
# dialog), checks on a screenshot that the page shows the drawing's filled box, and closes the
# program, which must end without asking about unsaved changes.
# Usage: editor_open_file.sh <bin-dir>   (needs DISPLAY, xdotool and ImageMagick)
set -euo pipefail
bin=${1:?bin dir}
editor="$bin/tessary-draw"
[ -x "$editor" ] || { echo "no editor at $editor"; exit 1; }
[ -n "${DISPLAY:-}" ] || { echo "DISPLAY is not set"; exit 1; }

work=$(mktemp -d)
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export TESSARY_HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state"
mkdir -p "$TESSARY_HOME/Samples" "$XDG_CONFIG_HOME"

# A white 640 x 480 page with one box filled pure red (colour 255) from (100, 50) to (300, 200).
drawing="$work/e2e_box.vemo"
{
  printf 'Page (W(640)  H(480) C(16777215))\r\n'
  printf 'Scene(\r\n'
  printf '  RectAngle(  IsBox(True) RectAngle( DrawWidth(1) DrawStyle(0) ForeColor(0) FillColor(255) FillColor2(0) FillMode(1) Pattern() Gradient(0) FillStyle(0) TextDraw() TypeDraw(4) CurrentX(0) CurrentY(0) TypeFill(0) Shade(False) ObjLock(False) Blend(0) AlingText(0) Bold(False) Charset(0) Italic(False) Name(Arial) Size(20) Strikethrough(False) Underline(False) Weight(400) Angle(0)\r\n'
  printf '    Transformation(1 0 0 0 1 0 0 0 1 ) IsClosed(True) NumPoints(4)\r\n'
  printf '    X(100) Y(50) P(6)\r\n    X(300) Y(50) P(2)\r\n    X(300) Y(200) P(2)\r\n    X(100) Y(200) P(3)))\r\n'
  printf '  )\r\n'
} > "$drawing"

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

main=$(wait_window 20 '^Tessary Draw \[\]$') || { echo "the editor window did not appear"; cat "$work/editor.log"; exit 1; }
xdotool windowraise "$main" 2>/dev/null || true
xdotool windowfocus --sync "$main" 2>/dev/null || xdotool windowfocus "$main"
sleep 0.5
xdotool key --clearmodifiers ctrl+o
dialog=$(wait_window 10 '^Open$') || { echo "the Open dialog did not appear"; exit 1; }
xdotool windowfocus "$dialog" 2>/dev/null || true
sleep 0.5
xdotool type --delay 5 "$drawing"
xdotool key Return

wait_window 10 '^Tessary Draw \[e2e_box.vemo\]$' >/dev/null || {
  echo "the drawing was not opened"; xdotool search --name '.' getwindowname %@ 2>/dev/null | sort -u; exit 1; }
sleep 1

# Other programs may share the display (tests run side by side): raise ours and grab only it.
xdotool windowraise "$main" 2>/dev/null || true
sleep 0.5
shot="$work/screen.png"
import -window "$main" "$shot"
# The box is 200 x 150 drawing units at 100 %: nearly all of it must show pure red.
red=$(convert "$shot" -fill black +opaque 'rgb(255,0,0)' -fill white -opaque 'rgb(255,0,0)' \
  -format '%[fx:round(mean*w*h)]' info:)
echo "red pixels on screen: $red"
if [ "$red" -lt 25000 ]; then
  echo "the page does not show the drawing's red box"
  cp "$shot" "${TMPDIR:-/tmp}/editor_open_file_failed.png" 2>/dev/null || true
  exit 1
fi

# File > Exit. A clean document closes without a question, so the program ends by itself.
xdotool windowfocus "$main" 2>/dev/null || true
xdotool key --clearmodifiers alt+f
sleep 0.5
xdotool key x
for _ in $(seq 100); do
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid" || { echo "the editor ended with an error"; exit 1; }
    pid=""
    echo "ok"
    exit 0
  fi
  sleep 0.1
done
echo "the editor did not close (a question may have been shown)"
xdotool search --onlyvisible --name '.' getwindowname %@ 2>/dev/null || true
exit 1
