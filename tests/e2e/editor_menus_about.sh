#!/usr/bin/env bash
# Starts the real editor with a drawing named on its command line, opens Help > About from the
# keyboard and closes it again, then takes a 1280 x 800 screenshot of the screen with the menu
# bar, the four toolbars, the page and the status bar, and checks what it can see on it: the
# drawing's red box on the page and the tools toolbar beside it. The program ends through
# File > Exit without a question.
# Usage: editor_menus_about.sh <bin-dir>
# It runs on an X server of its own, 1280 x 800: on display $TESSARY_E2E_DISPLAY (":72") when
# that is set, else on the first free display. Screenshots are kept in $TESSARY_E2E_SHOTS (the
# temporary folder by default).
set -euo pipefail

bin=${1:?usage: editor_menus_about.sh <bin-dir>}
bin=$(cd "$bin" && pwd)
editor="$bin/tessary-draw"
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -x "$editor" ] || fail "no editor at $editor"
for tool in Xvfb xdotool import convert; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done
shots=${TESSARY_E2E_SHOTS:-${TMPDIR:-/tmp}}
mkdir -p "$shots"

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

# Our own X server, so that the screen is exactly the screenshot's size and holds nothing else.
# -noreset: a server resets when its last client goes, and the editor, connecting just as the
# probe below lets go, was refused.
if [ -n "${TESSARY_E2E_DISPLAY:-}" ]; then
  Xvfb "$TESSARY_E2E_DISPLAY" -screen 0 1280x800x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=$TESSARY_E2E_DISPLAY
else
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || fail "Xvfb did not start"
  export DISPLAY=":$(cat "$work/display")"
fi
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
xdotool getmouselocation >/dev/null 2>&1 || fail "the X server on $DISPLAY does not answer"

export TESSARY_HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state"
mkdir -p "$TESSARY_HOME/Samples" "$XDG_CONFIG_HOME"

# A white 640 x 480 page with one box filled pure red (colour 255) from (100, 50) to (300, 200).
drawing="$work/menus_about.vemo"
{
  printf 'Page (W(640)  H(480) C(16777215))\r\n'
  printf 'Scene(\r\n'
  printf '  RectAngle(  IsBox(True) RectAngle( DrawWidth(1) DrawStyle(0) ForeColor(0) FillColor(255) FillColor2(0) FillMode(1) Pattern() Gradient(0) FillStyle(0) TextDraw() TypeDraw(4) CurrentX(0) CurrentY(0) TypeFill(0) Shade(False) ObjLock(False) Blend(0) AlingText(0) Bold(False) Charset(0) Italic(False) Name(Arial) Size(20) Strikethrough(False) Underline(False) Weight(400) Angle(0)\r\n'
  printf '    Transformation(1 0 0 0 1 0 0 0 1 ) IsClosed(True) NumPoints(4)\r\n'
  printf '    X(100) Y(50) P(6)\r\n    X(300) Y(50) P(2)\r\n    X(300) Y(200) P(2)\r\n    X(100) Y(200) P(3)))\r\n'
  printf '  )\r\n'
} > "$drawing"

# Waits up to $1 seconds for a visible window of ours whose name matches $2; prints its id.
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
# Waits up to $1 seconds until no visible window of ours matches $2.
wait_gone() {
  local seconds=$1 name=$2
  for _ in $(seq $((seconds * 10))); do
    xdotool search --all --onlyvisible --pid "$pid" --name "$name" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  return 1
}
focus() {
  xdotool windowraise "$1" 2>/dev/null || true
  xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1" 2>/dev/null || true
}

"$editor" "$drawing" >"$work/editor.log" 2>&1 &
pid=$!

# The file argument opens the drawing, so the title names it.
main=$(wait_window 20 '^Tessary Draw \[menus_about\.vemo\]$') || {
  echo "the editor did not open the drawing named on its command line"
  cat "$work/editor.log"
  xdotool search --name '.' getwindowname %@ 2>/dev/null | sort -u
  exit 1
}
focus "$main"
sleep 0.5

# Help > About: open the File menu with its mnemonic, step left to the last menu (Help, which has
# none), and choose its one entry.
xdotool key --clearmodifiers alt+f
sleep 0.4
xdotool key Left
sleep 0.4
import -window root "$shots/editor_menus_about_help.png"
xdotool key Return
about=$(wait_window 10 '^About Tessary Draw$') || fail "Help > About did not open the About box"
sleep 0.5
import -window root "$shots/editor_menus_about_box.png"
# OK is the default button.
focus "$about"
xdotool key Return
wait_gone 10 '^About Tessary Draw$' || fail "the About box did not close"
sleep 0.5

focus "$main"
sleep 0.5
shot="$shots/editor_menus_about.png"
import -window root "$shot"
size=$(identify -format '%wx%h' "$shot")
[ "$size" = "1280x800" ] || fail "the screenshot is $size, not 1280x800"
echo "screenshot: $shot"

# The page shows the drawing: its box is 200 x 150 at 100 %, nearly all of it pure red.
red=$(convert "$shot" -fill black +opaque 'rgb(255,0,0)' -fill white -opaque 'rgb(255,0,0)' \
  -format '%[fx:round(mean*w*h)]' info:)
echo "red pixels: $red"
[ "$red" -ge 25000 ] || fail "the page does not show the drawing's red box"

# The tools toolbar stands at the window's left edge: the star's yellow shows in a column there
# no wider than one button.
wx=$(xdotool getwindowgeometry --shell "$main" | sed -n 's/^X=//p')
yellow=$(convert "$shot" -crop "40x800+${wx:-0}+0" +repage \
  -fill black +opaque 'rgb(255,210,31)' -fill white -opaque 'rgb(255,210,31)' \
  -format '%[fx:round(mean*w*h)]' info:)
echo "star pixels in the tools column: $yellow"
[ "$yellow" -ge 10 ] || fail "the tools toolbar is not at the window's left edge"

# File > Exit. A clean document closes without a question, so the program ends by itself.
xdotool key --clearmodifiers alt+f
sleep 0.4
xdotool key x
for _ in $(seq 100); do
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid" || fail "the editor ended with an error"
    pid=""
    echo "ok"
    exit 0
  fi
  sleep 0.1
done
fail "the editor did not close (a question may have been shown)"
