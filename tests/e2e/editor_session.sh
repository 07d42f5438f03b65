# Shared by the editor's whole-program runs: starts the editor in a scratch home, finds its
# window ($main) and its page ($px, $py) on the screen, and gives mouse actions at page
# coordinates. Source it after setting $editor (the program) and $e2e_name (for the screenshot
# kept on failure); it stops the editor and removes the scratch folder on exit. Optional:
# $e2e_open, a drawing the editor opens at start (its page is then looked for at its size,
# $e2e_page_size, "640x480" when unset); $e2e_data, a folder whose palettes the editor gets.
work=$(mktemp -d)
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export TESSARY_HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state"
mkdir -p "$TESSARY_HOME/Samples" "$XDG_CONFIG_HOME"
[ -n "${e2e_data:-}" ] && cp -r "$e2e_data/Palette" "$TESSARY_HOME/"
fail() {
  echo "$1"
  [ -f "$work/screen.png" ] && cp "$work/screen.png" "${TMPDIR:-/tmp}/${e2e_name:-editor}_failed.png" 2>/dev/null
  exit 1
}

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

# The editor, started on an empty drawing (or the one asked for); its window id is $main.
if [ -n "${e2e_open:-}" ]; then
  "$editor" "$e2e_open" >"$work/editor.log" 2>&1 &
  e2e_title=$(basename "$e2e_open")
else
  "$editor" >"$work/editor.log" 2>&1 &
  e2e_title=""
fi
pid=$!

main=$(wait_window 20 "^Tessary Draw \\[${e2e_title//./\\.}\\]\$") || { cat "$work/editor.log"; fail "the editor window did not appear"; }
xdotool windowraise "$main" 2>/dev/null || true
xdotool windowfocus --sync "$main" 2>/dev/null || xdotool windowfocus "$main"
sleep 1

# The page: the white area of the expected size inside the window (its frame line lies just
# outside); sets $px, $py, $pw and $ph. Usage: find_page WIDTH HEIGHT (while the page is empty).
find_page() {
  local page
  import -window "$main" "$work/screen.png"
  page=$(convert "$work/screen.png" -fill black +opaque white \
    -define connected-components:verbose=true \
    -define connected-components:area-threshold=$(($1 * $2 * 9 / 10)) \
    -connected-components 4 null: |
    awk -v size="$1x$2" '($NF == "srgb(255,255,255)" || $NF == "gray(255)") && index($2, size "+") == 1 { print $2; exit }')
  [[ "$page" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "no $1 x $2 page on the screen"
  pw=${BASH_REMATCH[1]} ph=${BASH_REMATCH[2]} px=${BASH_REMATCH[3]} py=${BASH_REMATCH[4]}
  echo "page at $px,$py (${pw}x${ph})"
}
size=${e2e_page_size:-640x480}
find_page "${size%x*}" "${size#*x}"

# Mouse actions at page coordinates.
at() { echo "--window $main $((px + $1)) $((py + $2))"; }
move() { xdotool mousemove $(at "$1" "$2"); sleep 0.05; }
drag() { # x1 y1 x2 y2
  move "$1" "$2"
  xdotool mousedown 1
  sleep 0.1
  local i
  for i in 1 2 3 4 5; do
    move $(($1 + ($3 - $1) * i / 5)) $(($2 + ($4 - $2) * i / 5))
  done
  sleep 0.1
  xdotool mouseup 1
  sleep 0.3
}
click() { move "$1" "$2"; xdotool click 1; sleep 0.3; }

rclick() { move "$1" "$2"; xdotool click 3; sleep 0.3; }
