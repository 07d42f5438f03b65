#!/usr/bin/env bash
# Never losing the user's work, as a user meets it: Ctrl+S on a new drawing asks for a file and
# writes it; Open with unsaved changes asks first and Cancel keeps the drawing; a drawing cut
# short is refused with a message and the drawing on the screen stays as it was (the page equals
# the converter's drawing of the drawing saved afterwards); a copy of the sample with LF line
# ends opens and saves as the same drawing, with CR LF.
# Usage: editor_open_save_guard.sh <bin-dir>   (needs DISPLAY, xdotool and ImageMagick)
set -euo pipefail
bin=${1:?bin dir}
editor="$bin/tessary-draw"
convert_tool="$bin/tessary-convert"
[ -x "$editor" ] || { echo "no editor at $editor"; exit 1; }
[ -n "${DISPLAY:-}" ] || { echo "DISPLAY is not set"; exit 1; }

e2e_name=editor_open_save_guard
# shellcheck source=editor_session.sh
source "$(dirname "$0")/editor_session.sh"
sample="$(dirname "$0")/../../data/Samples/Showcase.vemo"
saved="$work/new.vemo"

rectangle() { # x1 y1 x2 y2, then a press away from its handles
  xdotool key r
  sleep 0.3
  drag "$@"
  click 630 470
}
# Waits for a dialog of that title, gives it the keys, types the path and presses Enter.
answer_file_dialog() { # title path
  local dialog
  dialog=$(wait_window 10 "^$1\$") || { import -window root "$work/screen.png"; fail "no $1 dialog"; }
  xdotool windowfocus "$dialog" 2>/dev/null || true
  sleep 0.5
  xdotool type --delay 5 "$2"
  xdotool key Return
}
# Waits for the question or message box (titled as the program) and answers with a key.
answer_box() { # key
  local box
  box=$(wait_window 10 '^Tessary Draw$') || { import -window root "$work/screen.png"; fail "no message box"; }
  xdotool windowfocus "$box" 2>/dev/null || true
  sleep 0.3
  xdotool key "$1"
  for _ in $(seq 50); do
    xdotool search --onlyvisible --pid "$pid" --name '^Tessary Draw$' >/dev/null 2>&1 || break
    sleep 0.1
  done
  xdotool windowfocus --sync "$main" 2>/dev/null || true
  sleep 0.3
}

# 1. Ctrl+S on a new, changed drawing asks for a file as Save As does, and writes it.
click 600 20
rectangle 100 50 300 200
xdotool key ctrl+s
answer_file_dialog "Save As" "$saved"
wait_window 10 '^Tessary Draw \[new.vemo\]$' >/dev/null || fail "Ctrl+S did not save the new drawing"
[ "$("$convert_tool" --info "$saved" | awk '/^Objects:/ { print $2 }')" = 1 ] ||
  fail "the saved drawing does not hold the rectangle"

# 2. Open with unsaved changes asks; Cancel keeps the drawing and opens nothing.
rectangle 350 250 550 400
wait_window 5 '^Tessary Draw\*\[new.vemo\]$' >/dev/null || fail "the second rectangle made no change"
xdotool key ctrl+o
answer_box Escape
if wait_window 2 '^Open$' >/dev/null; then fail "Open went on after Cancel"; fi
wait_window 5 '^Tessary Draw\*\[new.vemo\]$' >/dev/null || fail "Cancel did not keep the drawing"

# 3. A drawing cut short is refused; what the screen shows is still the user's drawing.
head -c 3000 "$sample" >"$work/cut.vemo"
xdotool key ctrl+o
answer_box n
answer_file_dialog "Open" "$work/cut.vemo"
answer_box Return
wait_window 5 '^Tessary Draw\*\[new.vemo\]$' >/dev/null || fail "the refused drawing replaced the document"
xdotool key shift+F2 ctrl+s
wait_window 10 '^Tessary Draw \[new.vemo\]$' >/dev/null || fail "the drawing could not be saved"
sleep 0.3
import -window "$main" -crop "${pw}x${ph}+${px}+${py}" +repage "$work/shot.png"
"$convert_tool" "$saved" "$work/drawn.png" >/dev/null
diff=$(compare -metric AE "$work/shot.png" "$work/drawn.png" null: 2>&1 || true)
[ "$diff" = 0 ] || { cp "$work/shot.png" "$work/screen.png"; fail "the screen differs from the drawing in $diff pixels"; }
[ "$("$convert_tool" --info "$saved" | awk '/^Objects:/ { print $2 }')" = 2 ] ||
  fail "the drawing lost a rectangle"

# 4. A copy of the sample with LF line ends opens, and saves as the sample, with CR LF.
tr -d '\r' <"$sample" >"$work/lf.vemo"
xdotool key ctrl+o
answer_file_dialog "Open" "$work/lf.vemo"
wait_window 10 '^Tessary Draw \[lf.vemo\]$' >/dev/null || fail "the LF copy did not open"
xdotool windowfocus --sync "$main" 2>/dev/null || true
click 630 470
xdotool key ctrl+s
for _ in $(seq 50); do grep -q $'\r' "$work/lf.vemo" && break; sleep 0.1; done
cmp "$work/lf.vemo" "$sample" || { cp "$work/lf.vemo" /tmp/lf_saved.vemo; fail "the LF copy did not save as the same drawing"; }

kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
pid=""
echo "ok"
