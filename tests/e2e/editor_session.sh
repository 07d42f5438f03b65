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

# File > Open of the drawing $1 through the dialog (a typed full path and Enter); waits until the
# title names it and the page has the keys again.
open_drawing() {
  local file=$1 title dialog
  title=$(basename "$file")
  xdotool key --clearmodifiers ctrl+o
  dialog=$(wait_window 10 '^Open$') || fail "the Open dialog did not appear"
  xdotool windowfocus "$dialog" 2>/dev/null || true
  sleep 0.5
  xdotool type --delay 5 "$file"
  xdotool key Return
  wait_window 20 "^Tessary Draw \\[${title//./\\.}\\]\$" >/dev/null || fail "$title was not opened"
  xdotool windowfocus --sync "$main" 2>/dev/null || xdotool windowfocus "$main"
  sleep 1
}

# The page grabbed from the screen (left in $work/shot.png) must equal $convert_tool's drawing of
# the file $1, with the converter options after $2, pixel for pixel. $2 says what the step was.
page_is_file() {
  local file=$1 what=$2 shot="$work/shot.png" drawn="$work/drawn.png" diff
  shift 2
  import -window "$main" -crop "${pw}x${ph}+${px}+${py}" +repage "$shot"
  "$convert_tool" "$file" "$drawn" "$@" >/dev/null
  diff=$(compare -metric AE "$shot" "$drawn" null: 2>&1 || true)
  if [ "$diff" != 0 ]; then
    cp "$shot" "${TMPDIR:-/tmp}/${e2e_name}_screen.png" 2>/dev/null || true
    cp "$drawn" "${TMPDIR:-/tmp}/${e2e_name}_file.png" 2>/dev/null || true
    cp "$file" "${TMPDIR:-/tmp}/${e2e_name}.vemo" 2>/dev/null || true
    import -window "$main" "$work/screen.png"
    fail "$what: the screen differs from the converter's drawing of $(basename "$file") in $diff pixels"
  fi
}

# What the user sees is what the file holds: unselects everything (Shift+F2), saves (Ctrl+S) to
# the drawing's own file $1, and checks the page against it as page_is_file does.
saved_page_is_file() {
  local file=$1 what=$2 before after
  xdotool key shift+F2
  sleep 0.2
  # The file is replaced whole on saving, so a new one is a save even of the same text.
  before=$(stat -c %i "$file")
  xdotool key ctrl+s
  for _ in $(seq 100); do
    after=$(stat -c %i "$file" 2>/dev/null || echo "$before")
    [ "$after" != "$before" ] && break
    sleep 0.1
  done
  [ "$after" != "$before" ] || fail "$what: Ctrl+S did not save"
  sleep 0.3
  page_is_file "$@"
}
