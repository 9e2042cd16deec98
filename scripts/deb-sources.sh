#!/usr/bin/env bash
# Debian's source packages, for the libraries the game builds itself (the
# browser build's, and the desktop game's HarfBuzz). Sourced by
# scripts/web-libs.sh and scripts/native-libs.sh.
set -euo pipefail

qf_sudo() {
  if [ "$(id -u)" -ne 0 ]; then sudo "$@"; else "$@"; fi
}

# Debian's source lines, added once when the machine has none: the machine's
# own package lines again, for source packages.
qf_source_lines() {
  if grep -rqs '^[^#]*deb-src\|^Types:.*deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then return 0; fi
  echo "Adding Debian's source packages (deb-src), from the machine's own package lines"
  local lines=""
  if [ -f /etc/apt/sources.list ]; then
    lines+=$(sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list)
  fi
  [ -n "$lines" ] && printf '%s\n' "$lines" | qf_sudo tee /etc/apt/sources.list.d/quillfen-deb-src.list >/dev/null
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    grep -q '^Types:.*\bdeb\b' "$f" || continue
    sed 's/^Types:.*/Types: deb-src/' "$f" | qf_sudo tee "/etc/apt/sources.list.d/quillfen-src-$(basename "$f")" >/dev/null
  done
  qf_sudo apt-get update -qq
}

qf_source_version() {
  apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/ {print $2; exit}'
}

# Downloads the source packages named after DIR into DIR and unpacks each
# there (with Debian's patches applied).
qf_unpack_sources() {
  local dir=$1 p d
  shift
  (cd "$dir" && for p in "$@"; do apt-get source --download-only -qq "$p" 2>&1 | grep -v "unsandboxed" || true; done &&
     for d in *.dsc; do dpkg-source --no-check -x "$d" >/dev/null; done)
}

# The unpacked source folder of package NAME below DIR.
qf_source_dir() {
  find "$1" -maxdepth 1 -mindepth 1 -type d -name "$2-[0-9]*" | head -1
}
