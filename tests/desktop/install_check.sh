#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what the desktop sees of it: the programs
# and data in their places, both menu entries valid, every icon size, the drawing file type known
# by name and by content, the thumbnailer entry, and the installed converter finding the installed
# data without TESSARY_HOME.
# Usage: install_check.sh <build-dir> <source-dir>   (exit 77: a desktop tool is missing)
set -euo pipefail
build=${1:?build dir}
source=${2:?source dir}
for tool in desktop-file-validate update-mime-database xdg-mime mimetype identify; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed (scripts/deps.sh)"; exit 77; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
fail() { echo "FAIL: $1"; exit 1; }

cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "install"; }

for f in bin/tessary-draw bin/panoriel bin/tessary-convert; do
  [ -x "$prefix/$f" ] || fail "no program $f"
done
for f in Pattern Palette/Default.pal Samples/Showcase.vemo; do
  [ -e "$prefix/share/tessary-draw/$f" ] || fail "no data share/tessary-draw/$f"
done
for entry in tessary-draw panoriel; do
  desktop="$prefix/share/applications/$entry.desktop"
  [ -f "$desktop" ] || fail "no menu entry $entry.desktop"
  desktop-file-validate "$desktop" || fail "$entry.desktop does not validate"
  icon=$(sed -n 's/^Icon=//p' "$desktop")
  exec=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
  [ -x "$prefix/bin/$exec" ] || fail "$entry.desktop starts $exec, which is not installed"
  [ -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable icon $icon"
  for size in 16 22 24 32 48 64 128 256; do
    png="$prefix/share/icons/hicolor/${size}x${size}/apps/$icon.png"
    [ -f "$png" ] || fail "no ${size}px icon $icon"
    [ "$(identify -format '%w %h' "$png")" = "$size $size" ] || fail "$png is not $size x $size"
  done
done
grep -qx 'MimeType=application/x-tessary-draw;' "$prefix/share/applications/tessary-draw.desktop" \
  || fail "the editor is not the handler of drawings"

# The file type: by the name's ending, and by how a drawing begins when the name has no ending.
mime="$prefix/share/mime"
update-mime-database "$mime" 2>"$work/mime.log" || { cat "$work/mime.log"; fail "update-mime-database"; }
mkdir -p "$work/files" "$work/data-home"
cp "$source/data/Samples/Showcase.vemo" "$work/files/sample.vemo"
cp "$source/data/Samples/Showcase.vemo" "$work/files/no-ending"
printf 'Scene(\r\n  )\r\n' >"$work/files/headerless"
query() {
  env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u KDE_FULL_SESSION -u GNOME_DESKTOP_SESSION_ID \
    XDG_DATA_HOME="$work/data-home" XDG_DATA_DIRS="$prefix/share" xdg-mime query filetype "$1"
}
for f in sample.vemo no-ending headerless; do
  type=$(query "$work/files/$f")
  [ "$type" = "application/x-tessary-draw" ] || fail "xdg-mime calls $f \"$type\""
done

# The thumbnailer entry runs the installed converter with the placeholders of thumbnailers.
thumbnailer="$prefix/share/thumbnailers/tessary-draw.thumbnailer"
grep -qx 'Exec=tessary-convert --size %s %i %o' "$thumbnailer" || fail "thumbnailer command"
grep -qx 'MimeType=application/x-tessary-draw;' "$thumbnailer" || fail "thumbnailer type"

# The installed converter, as a file manager would start it: no TESSARY_HOME, a fresh home. The
# sample's pattern fills come from the installed data, copied into the user's data folder.
home="$work/home"
mkdir -p "$home"
(
  unset TESSARY_HOME
  export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share"
  "$prefix/bin/tessary-convert" --size 128 "$work/files/sample.vemo" "$work/thumb" \
    || fail "the installed converter"
  "$prefix/bin/tessary-convert" --info "$prefix/share/tessary-draw/Samples/Showcase.vemo" \
    >"$work/info.txt" || fail "the installed converter's --info"
)
[ "$(identify -format '%m %w %h' "$work/thumb")" = "PNG 128 96" ] || fail "the thumbnail"
grep -q '^Page: 640 x 480$' "$work/info.txt" || fail "--info: $(cat "$work/info.txt")"
[ -d "$home/.local/share/tessary-draw/Pattern" ] || fail "the installed data was not found"
echo ok
