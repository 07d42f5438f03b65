#!/usr/bin/env bash
# Autosave and recovery as a user meets them: the editor opens a drawing, a rectangle is drawn
# with the mouse, the (one-second) autosave interval passes, the editor is killed with SIGKILL and
# started again; the restore is accepted, the drawing holds the rectangle as unsaved changes to
# its file, and Ctrl+S saves it there. Then a second change is lost the same way, the restore is
# declined, and no recovery file is left.
# Usage: editor_recovery.sh <bin-dir>   (runs its own X server; needs Xvfb, xdotool, ImageMagick)
set -euo pipefail
bin=${1:?bin dir}
editor="$bin/tessary-draw"
[ -x "$editor" ] || { echo "no editor at $editor"; exit 1; }
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "no Xvfb or xdotool"; exit 77; }

work=$(mktemp -d)
pid=""
xvfb_pid=""
cleanup() {
  [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $1"
  [ -f "$work/editor.log" ] && cat "$work/editor.log"
  [ -n "${DISPLAY:-}" ] && import -window root "${TMPDIR:-/tmp}/editor_recovery_failed.png" 2>/dev/null
  exit 1
}

# An X server of its own: display 87 (TESSARY_E2E_DISPLAY to choose), or the next free one.
for n in ${TESSARY_E2E_DISPLAY:-87 $(seq 200 239)}; do
  n=${n#:}
  { [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; } && continue
  # -noreset: the server would reset when its last client (a killed editor) goes, refusing the
  # next one for a moment.
  Xvfb ":$n" -screen 0 1600x1000x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=":$n"
  for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
  xdotool getmouselocation >/dev/null 2>&1 && break
  kill "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""
done
[ -n "$xvfb_pid" ] || fail "no X server could be started"

export TESSARY_HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state"
mkdir -p "$TESSARY_HOME/Samples" "$XDG_CONFIG_HOME/Tessary Draw"
# The stored autosave interval, shortened for the test.
printf '[AutoSave]\nIntervalSeconds=1\n' >"$XDG_CONFIG_HOME/Tessary Draw/Tessary Draw.ini"
recovery="$XDG_STATE_HOME/tessary-draw/recovery"
drawing="$work/plan.vemo"
printf 'Page (W(640)  H(480) C(16777215))\r\nScene(\r\n  )\r\n' >"$drawing"
original=$(cat "$drawing")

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
focus() {
  xdotool windowraise "$1" 2>/dev/null || true
  xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
  sleep 0.3
}
start() {
  "$editor" "$@" >"$work/editor.log" 2>&1 &
  pid=$!
}
kill_hard() {
  kill -9 "$pid"
  wait "$pid" 2>/dev/null || true
  pid=""
}
recovery_files() { ls "$recovery"/recovery-*.vemo 2>/dev/null || true; }
# Waits until a recovery file holds $1 rectangles.
wait_autosave() {
  for _ in $(seq 100); do
    for f in $(recovery_files); do
      [ "$(grep -c 'RectAngle(  IsBox' "$f" 2>/dev/null)" = "$1" ] && return 0
    done
    sleep 0.1
  done
  return 1
}
# Draws a rectangle with the rectangle tool from page point ($1, $2) to ($3, $4).
draw_rectangle() {
  local main=$1
  import -window "$main" "$work/screen.png"
  local page
  page=$(convert "$work/screen.png" -fill black +opaque white \
    -define connected-components:verbose=true -define connected-components:area-threshold=200000 \
    -connected-components 4 null: | awk '$NF == "srgb(255,255,255)" || $NF == "gray(255)" { print $2; exit }')
  [[ "$page" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "no page on the screen ($page)"
  local px=${BASH_REMATCH[3]} py=${BASH_REMATCH[4]} i
  move() { xdotool mousemove --window "$main" $((px + $1)) $((py + $2)); sleep 0.05; }
  move 600 20
  xdotool click 1
  sleep 0.3
  xdotool key r
  sleep 0.3
  move "$2" "$3"
  xdotool mousedown 1
  sleep 0.1
  for i in 1 2 3 4 5; do move $(($2 + ($4 - $2) * i / 5)) $(($3 + ($5 - $3) * i / 5)); done
  sleep 0.1
  xdotool mouseup 1
  sleep 0.3
  move 600 450
  xdotool click 1
  sleep 0.3
}

# 1. A change, autosaved, then the editor is killed.
start "$drawing"
main=$(wait_window 20 '^Tessary Draw \[plan.vemo\]$') || fail "the editor did not open the drawing"
focus "$main"
draw_rectangle "$main" 100 50 300 200
wait_window 5 '^Tessary Draw\*\[plan.vemo\]$' >/dev/null || fail "the rectangle made no change"
wait_autosave 1 || fail "no recovery file holds the rectangle"
kill_hard
[ "$(cat "$drawing")" = "$original" ] || fail "the drawing's own file changed before a save"

# 2. Restored: unsaved changes to plan.vemo, which Ctrl+S saves.
start
question=$(wait_window 20 '^Tessary Draw$') || fail "no recovery question"
focus "$question"
xdotool key y
main=$(wait_window 10 '^Tessary Draw\*\[plan.vemo\]$') || fail "the drawing was not restored"
[ -z "$(recovery_files | grep -v "recovery-$pid-" || true)" ] || fail "the old recovery file is left"
focus "$main"
xdotool key --clearmodifiers ctrl+s
wait_window 10 '^Tessary Draw \[plan.vemo\]$' >/dev/null || fail "Save did not go to plan.vemo"
text=$(tr -d '\r' <"$drawing" | tr '\n' ' ')
echo "$text" | grep -Eq 'X\(100\) Y\(50\) P\(6\) +X\(300\) Y\(50\) P\(2\) +X\(300\) Y\(200\) P\(2\)' \
  || fail "the saved drawing lacks the restored rectangle: $text"
for _ in $(seq 20); do [ -z "$(recovery_files)" ] && break; sleep 0.1; done
[ -z "$(recovery_files)" ] || fail "saving left a recovery file"

# 3. Another change is lost the same way; declining the restore deletes it.
draw_rectangle "$main" 350 250 550 400
wait_autosave 2 || fail "no recovery file holds the second rectangle"
kill_hard
start
question=$(wait_window 20 '^Tessary Draw$') || fail "no recovery question the second time"
focus "$question"
xdotool key n
# The main window is there behind the question from the start: wait for the question to go.
for _ in $(seq 100); do
  xdotool search --onlyvisible --pid "$pid" --name '^Tessary Draw$' >/dev/null 2>&1 || break
  sleep 0.1
done
wait_window 10 '^Tessary Draw \[\]$' >/dev/null || fail "declining did not leave a new drawing"
for _ in $(seq 20); do [ -z "$(recovery_files)" ] && break; sleep 0.1; done
[ -z "$(recovery_files)" ] || fail "declining left a recovery file: $(recovery_files)"
[ "$(grep -c 'RectAngle(  IsBox' "$drawing")" = 1 ] || fail "declining changed the saved drawing"
kill_hard
echo ok
