#!/usr/bin/env bash
# Installs the Debian packages Korvane needs to build, run and test.
# Does nothing when every package is already present.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-base-dev-tools qt6-image-formats-plugins
  libqt6svg6 libqt6opengl6-dev qt6-translations-l10n libgl-dev
  libsqlite3-dev sqlite3 libxml2-dev libxslt1-dev libcrypto++-dev zlib1g-dev libssl-dev
  nlohmann-json3-dev libdiscid-dev libzip-dev libxlsxwriter-dev
  famfamfam-flag-png breeze-icon-theme poppler-utils
  xvfb xauth
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
