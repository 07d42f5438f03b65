#!/usr/bin/env bash
# Builds the Debian package from a finished build, installs it with apt-get as a user would,
# runs the installed converter on the installed sample, and removes the package again.
# Usage: deb_check.sh [build-dir]   (skips, successfully, where packages cannot be installed)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)

if [ "$(id -u)" -ne 0 ]; then
  echo "deb_check: skipped (installing a package needs root)"
  exit 0
fi
for tool in cpack apt-get dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || { echo "deb_check: skipped ($tool is missing)"; exit 0; }
done
if dpkg-query -W -f='${Status}' tessary-draw 2>/dev/null | grep -q "install ok installed"; then
  echo "deb_check: skipped (a tessary-draw package is installed already; left as it is)"
  exit 0
fi

work=$(mktemp -d)
installed=""
cleanup() {
  if [ -n "$installed" ]; then
    DEBIAN_FRONTEND=noninteractive apt-get remove -y -q tessary-draw >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "deb_check: FAIL: $1"; exit 1; }

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1) \
  || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/tessary-draw_*.deb 2>/dev/null | head -n1)
[ -n "$deb" ] || { cat "$work/cpack.log"; fail "no package was made"; }
echo "deb_check: $(basename "$deb"): $(dpkg-deb -f "$deb" Depends)"
dpkg-deb -c "$deb" >"$work/contents.txt"
for f in ./usr/bin/tessary-draw ./usr/bin/panoriel ./usr/bin/tessary-convert \
  ./usr/share/applications/tessary-draw.desktop ./usr/share/mime/packages/tessary-draw.xml \
  ./usr/share/tessary-draw/Samples/Showcase.vemo; do
  grep -q " $f\$" "$work/contents.txt" || fail "the package lacks $f"
done

installed=yes
DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$deb" \
  >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get install"; }
info=$(env -u TESSARY_HOME HOME="$work" /usr/bin/tessary-convert --info \
  /usr/share/tessary-draw/Samples/Showcase.vemo) || fail "the installed tessary-convert --info"
echo "$info" | grep -q '^Page: 640 x 480$' || fail "--info said: $info"
echo "deb_check: ok"
