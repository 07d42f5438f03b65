#!/usr/bin/env bash
# Starts the real editor on a display of its own, opens a drawing, exports it through
# File > Export ... (Ctrl+E) as a PNG whose size and pixels are checked, then prints it through
# File > Print (Ctrl+P) and the preview's "Print" on the default printer, which must be a CUPS
# PDF printer: the PDF it writes must appear and hold one page. Without such a printer the
# export is still checked and the run ends as skipped (exit 77).
# Usage: editor_export_print.sh <bin-dir>
#   (needs Xvfb, xdotool and ImageMagick; poppler-utils and a cups-pdf default printer for the
#   print; TESSARY_E2E_DISPLAY picks the display number, TESSARY_PDF_DIR the PDF folder)
set -euo pipefail
bin=${1:?bin dir}
editor="$bin/tessary-draw"
[ -x "$editor" ] || { echo "no editor at $editor"; exit 1; }
for tool in Xvfb xdpyinfo xdotool convert identify; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed"; exit 1; }
done

work=$(mktemp -d)
pid=""
xvfb_pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  import -window root "${TMPDIR:-/tmp}/editor_export_print_failed.png" 2>/dev/null || true
  exit 1
}

# A display of our own: the given number, or the first free one from 140 on.
start_display() {
  local n
  for n in ${TESSARY_E2E_DISPLAY:-$(seq 140 199)}; do
    if [ -z "${TESSARY_E2E_DISPLAY:-}" ] && { [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; }; then
      continue
    fi
    Xvfb ":$n" -screen 0 1600x1000x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do
      if xdpyinfo -display ":$n" >/dev/null 2>&1; then
        export DISPLAY=":$n"
        return 0
      fi
      kill -0 "$xvfb_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
  done
  return 1
}
start_display || { echo "no display could be started"; exit 1; }

export TESSARY_HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state"
mkdir -p "$TESSARY_HOME/Samples" "$XDG_CONFIG_HOME"

# The default printer, when it is a CUPS PDF printer; empty otherwise.
pdf_printer=""
if command -v lpstat >/dev/null && command -v pdfinfo >/dev/null; then
  dest=$(lpstat -d 2>/dev/null | sed -n 's/^system default destination: //p')
  if [ -n "$dest" ] && lpstat -v "$dest" 2>/dev/null | grep -q 'cups-pdf:'; then
    pdf_printer=$dest
  fi
fi
pdf_dir=${TESSARY_PDF_DIR:-$(getent passwd "$(id -un)" | cut -d: -f6)/PDF}

# A white 640 x 480 page with one box filled pure red from (100, 50) to (300, 200).
drawing="$work/e2e_export.vemo"
{
  printf 'Page (W(640)  H(480) C(16777215))\r\n'
  printf 'Scene(\r\n'
  printf '  RectAngle(  IsBox(True) RectAngle( DrawWidth(1) DrawStyle(0) ForeColor(0) FillColor(255) FillColor2(0) FillMode(1) Pattern() Gradient(0) FillStyle(0) TextDraw() TypeDraw(4) CurrentX(0) CurrentY(0) TypeFill(0) Shade(False) ObjLock(False) Blend(0) AlingText(0) Bold(False) Charset(0) Italic(False) Name(Arial) Size(20) Strikethrough(False) Underline(False) Weight(400) Angle(0)\r\n'
  printf '    Transformation(1 0 0 0 1 0 0 0 1 ) IsClosed(True) NumPoints(4)\r\n'
  printf '    X(100) Y(50) P(6)\r\n    X(300) Y(50) P(2)\r\n    X(300) Y(200) P(2)\r\n    X(100) Y(200) P(3)))\r\n'
  printf '  )\r\n'
} > "$drawing"

# Waits up to $1 seconds for a window of the editor whose name matches $2; prints its id.
wait_window() {
  local seconds=$1 name=$2 id
  for _ in $(seq $((seconds * 10))); do
    id=$(xdotool search --all --onlyvisible --pid "$pid" --name "$name" 2>/dev/null | tail -n1 || true)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  return 1
}
# Waits up to $1 seconds until no window of the editor matches $2.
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
  xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
  sleep 0.3
}
pixel() {
  convert "$1" -format "%[pixel:p{$2,$3}]" info:
}

"$editor" >"$work/editor.log" 2>&1 &
pid=$!

main=$(wait_window 20 '^Tessary Draw \[\]$') || { cat "$work/editor.log"; fail "the editor window did not appear"; }
focus "$main"
xdotool key --clearmodifiers ctrl+o
dialog=$(wait_window 10 '^Open$') || fail "the Open dialog did not appear"
focus "$dialog"
xdotool type --delay 5 "$drawing"
xdotool key Return
main=$(wait_window 10 '^Tessary Draw \[e2e_export.vemo\]$') || fail "the drawing was not opened"

# ---- Export ... as PNG ----------------------------------------------------------------------
focus "$main"
xdotool key --clearmodifiers ctrl+e
dialog=$(wait_window 10 '^Export$') || fail "the Export dialog did not appear"
focus "$dialog"
# The type list sits at the dialog's bottom left, under the file name: open it and take the
# fourth entry, "Portable Network Graphics(*.png)".
eval "$(xdotool getwindowgeometry --shell "$dialog")"
xdotool mousemove $((X + WIDTH * 45 / 100)) $((Y + HEIGHT - 24)) click 1
sleep 0.6
xdotool key Down Down Down Return
sleep 0.3
# Back to the file name ("File &name:"); the name typed keeps another extension on purpose:
# the chosen type decides it.
xdotool key alt+n
xdotool key ctrl+a
png="$work/e2e_export.png"
xdotool type --delay 5 "$work/e2e_export.jpg"
xdotool key Return
box=$(wait_window 20 '^Tessary Draw$') || fail "no message after the export"
[ -f "$png" ] || fail "the export did not write $png"
focus "$box"
xdotool key Return
wait_gone 10 '^Tessary Draw$' || fail "the export message did not close"

size=$(identify -format '%w %h' "$png")
[ "$size" = "640 480" ] || fail "the PNG is $size, not 640 480"
[ "$(identify -format '%m' "$png")" = PNG ] || fail "the file is not a PNG"
inside=$(pixel "$png" 200 120)
outside=$(pixel "$png" 400 300)
case "$inside" in *"255,0,0"*) ;; *) fail "inside the box the PNG shows $inside" ;; esac
case "$outside" in *"255,255,255"*) ;; *) fail "outside the box the PNG shows $outside" ;; esac
echo "exported: $png, $size, box $inside, page $outside"

# ---- Print ----------------------------------------------------------------------------------
if [ -z "$pdf_printer" ]; then
  echo "skipped: the print (the default printer is not a CUPS PDF printer)"
  exit 77
fi
mkdir -p "$pdf_dir" 2>/dev/null || true
marker="$work/before_print"
touch "$marker"
sleep 1 # file times have a second's resolution on some file systems
focus "$main"
xdotool key --clearmodifiers ctrl+p
preview=$(wait_window 20 '^Print Preview$') || fail "the print preview did not appear"
focus "$preview"
xdotool key Return # "Print" is the preview's default button
wait_gone 20 '^Print Preview$' || fail "the preview did not close after Print"

pdf=""
for _ in $(seq 120); do
  # The job is named after the drawing; other runs may print at the same time.
  pdf=$(find "$pdf_dir" -maxdepth 1 -name '*e2e_export*.pdf' -newer "$marker" 2>/dev/null | head -n1)
  if [ -n "$pdf" ]; then
    sleep 1 # the printer may still be writing it
    break
  fi
  sleep 0.5
done
[ -n "$pdf" ] || fail "no PDF appeared in $pdf_dir"
pages=$(pdfinfo "$pdf" | sed -n 's/^Pages:[[:space:]]*//p')
rm -f "$pdf"
[ "$pages" = 1 ] || fail "the PDF holds $pages pages"
echo "printed: $pdf, $pages page"

# File > Exit: the drawing is unchanged, so the program ends without a question.
focus "$main"
xdotool key --clearmodifiers alt+f
sleep 0.5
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
fail "the editor did not close"
