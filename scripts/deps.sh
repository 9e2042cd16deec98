#!/usr/bin/env bash
# Installs from Debian's packages whatever the build and the tests need and
# this machine lacks. Sourced by ./play and ./test.
set -euo pipefail

# The desktop game links the archives of SQLite, SDL2_ttf and FreeType (their
# -dev packages ship them) and of HarfBuzz, built from its source package
# (dpkg-dev unpacks it; scripts/native-libs.sh).
QF_PACKAGES=(cmake g++ make pkg-config dpkg-dev libsdl2-dev libsdl2-ttf-dev libfreetype-dev libharfbuzz-dev
             libpng-dev zlib1g-dev libbrotli-dev
             libsqlite3-dev fonts-dejavu-core libgtest-dev libgmock-dev libbenchmark-dev
             clang-14 libclang-rt-14-dev desktop-file-utils appstream
             xvfb xauth xdotool)

qf_missing_packages() {
  local missing=()
  for p in "${QF_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  echo "${missing[@]:-}"
}

qf_install_deps() {
  local missing
  missing=$(qf_missing_packages)
  [ -z "$missing" ] && return 0
  echo "Installing: $missing"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get update -qq
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
}

# Parallel jobs for builds and test runs: QF_JOBS when set (a shared machine),
# else every core.
qf_jobs() {
  if [[ "${QF_JOBS:-}" =~ ^[1-9][0-9]*$ ]]; then
    echo "$QF_JOBS"
  else
    nproc 2>/dev/null || echo 2
  fi
}
