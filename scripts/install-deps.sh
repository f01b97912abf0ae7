#!/usr/bin/env bash
# Installs the Debian packages the build, the programs and the tests need,
# and any further packages named as arguments, when any of them is missing.
# Usage: install-deps.sh [package...]
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6network6 qt6-translations-l10n
  libjpeg62-turbo-dev libgif-dev libxcb1-dev libxcb-xtest0-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth fonts-dejavu-core
  openbox x11-utils xclip
  bindfs fuse3 acl libattr1-dev libacl1-dev e2fsprogs mount
  dbus-daemon dbus-bin at-spi2-core python3-pyatspi
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
