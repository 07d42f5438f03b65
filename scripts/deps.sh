#!/usr/bin/env bash
# Installs the Debian packages the build, the programs and the tests need, when any is missing.
# Safe to run again: it does nothing when everything is there.
set -euo pipefail

packages=(
  g++ make cmake pkg-config git clang-format lld
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-image-formats-plugins libgl-dev
  libgif-dev zlib1g-dev libjemalloc-dev libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool x11-utils
  imagemagick libwmf-bin librsvg2-bin
  libfontconfig-dev
  cups printer-driver-cups-pdf poppler-utils
  fonts-liberation2 fonts-urw-base35 fonts-dejavu-core fonts-symbola fonts-opensymbol
  python3-fonttools
  desktop-file-utils shared-mime-info xdg-utils libfile-mimeinfo-perl dpkg-dev
)
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
