#!/usr/bin/env bash
# Panoriel starts the editor that was built beside it: the splash is dismissed with a click, the
# "Draw" caption is clicked, and a Tessary Draw window appears.
# Usage: panoriel_starts_editor.sh <bin-dir>   (uses $DISPLAY, or a private Xvfb when unset)
set -euo pipefail

bin=${1:?usage: panoriel_starts_editor.sh <bin-dir>}
bin=$(cd "$bin" && pwd)
if [ ! -x "$bin/tessary-draw" ]; then
  echo "skipped: tessary-draw not built"
  exit 0
fi
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -x "$bin/panoriel" ] || fail "$bin/panoriel not built"
command -v xdotool >/dev/null || fail "xdotool is not installed"

# Where the "Draw" caption sits in the main window: its centre in the window's client area is at
# (540, 184) below the menu bar, and the caption is 36 pixels high, so a menu bar of 6 to 42
# pixels still puts the click on it.
draw_x=540
draw_y=$((184 + 24))

work=$(mktemp -d)
mkdir -p "$work/home" "$work/config"
xvfb_pid=""
panoriel_pid=""
editor_pid=""

# True when the process runs with this run's data root, that is, was started by this run.
ours() {
  { tr '\0' '\n' <"/proc/$1/environ"; } 2>/dev/null | grep -qxF "TESSARY_HOME=$work/home"
}

cleanup() {
  local pid
  # The editor is started detached, so it is no child of ours: it is known by its window, or
  # failing that among the editor processes by the data root it inherited.
  for pid in $editor_pid $(pgrep -x tessary-draw || true); do
    if ours "$pid"; then kill "$pid" 2>/dev/null || true; fi
  done
  for pid in $panoriel_pid $xvfb_pid; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ]; then
  command -v Xvfb >/dev/null || fail "no DISPLAY and no Xvfb"
  Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || fail "Xvfb did not start"
  export DISPLAY=":$(cat "$work/display")"
fi

# Prints the id of the first visible window whose name matches $1 and that is not among the ids
# in $3, waiting up to $2 seconds.
wait_for_window() {
  local pattern=$1 seconds=$2 known=${3:-} id
  for _ in $(seq $((seconds * 5))); do
    for id in $(xdotool search --onlyvisible --name "$pattern" 2>/dev/null || true); do
      if ! grep -qxF "$id" <<<"$known"; then
        echo "$id"
        return 0
      fi
    done
    sleep 0.2
  done
  return 1
}

TESSARY_HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" "$bin/panoriel" \
  >"$work/panoriel.log" 2>&1 &
panoriel_pid=$!

splash=$(wait_for_window '^Panoriel splash$' 20) || fail "the splash window did not appear"
sleep 0.5
xdotool mousemove --window "$splash" 100 100 click 1

form=$(wait_for_window '^Panoriel$' 20) || fail "the Panoriel window did not follow the splash"
kill -0 "$panoriel_pid" 2>/dev/null || fail "panoriel ended after the splash"
sleep 0.5
# An editor window left by someone else must not pass for ours.
before=$(xdotool search --onlyvisible --name 'Tessary Draw' 2>/dev/null || true)
xdotool mousemove --window "$form" "$draw_x" "$draw_y" click 1

if ! editor=$(wait_for_window 'Tessary Draw' 20 "$before"); then
  cat "$work/panoriel.log" >&2
  fail "no Tessary Draw window within 20 s of clicking \"Draw\""
fi
kill -0 "$panoriel_pid" 2>/dev/null || fail "panoriel ended when the editor started"
editor_pid=$(xdotool getwindowpid "$editor" 2>/dev/null || true)
echo "ok: panoriel started tessary-draw (window $editor)"
