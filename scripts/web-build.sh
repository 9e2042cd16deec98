#!/usr/bin/env bash
# Builds the browser page into build-web/site/: installs what is missing
# (Debian's emscripten, fonttools, tcl, dpkg-dev), builds the libraries from
# Debian's sources once into a cache (scripts/web-libs.sh), then the game.
#   scripts/web-build.sh [BUILD_DIR]     (default: build-web)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/web-libs.sh

QF_WEB_PACKAGES=(emscripten python3-fonttools tcl dpkg-dev fonts-dejavu-core cmake make)

qf_web_install() {
  local missing=() p
  for p in "${QF_WEB_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  qf_sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive qf_sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

build=${1:-build-web}
qf_web_install
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}   # emcc's own tools need Debian's node modules
qf_web_build_libs
emcmake cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQF_WEB=ON -DQF_WEB_LIBS="$QF_WEB_LIBS" >/dev/null
cmake --build "$build" -j "${QF_JOBS:-8}"
echo "The page is in $build/site/ (serve that folder with any static server)"
