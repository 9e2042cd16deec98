#!/usr/bin/env bash
# The desktop game's HarfBuzz as an archive, which Debian does not ship:
# built from Debian's own source package without GLib, Graphite and ICU (the
# game shapes with HarfBuzz's own Unicode tables and FreeType), so the game
# links the font libraries in and the dynamic loader has nine libraries fewer
# to map before the first frame. Built once into a cache outside any build
# folder, keyed by the source version, the compiler and this recipe.
#   scripts/native-libs.sh     prints the archive's path (empty when it
#                              cannot be built: the game then links the
#                              shared HarfBuzz, as any build without it does)
# Sourced by ./play and ./test, which pass it on as QF_HARFBUZZ_ARCHIVE.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/deb-sources.sh"

QF_NATIVE_RECIPE=1   # bump when the flags below change

qf_native_libs_dir() {
  local root=${QF_NATIVE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quillfen-native}
  local key="recipe$QF_NATIVE_RECIPE $(c++ --version 2>/dev/null | head -1) harfbuzz$(qf_source_version harfbuzz)"
  echo "$root/harfbuzz-$(echo "$key" | sha1sum | cut -c1-12)"
}

# Builds the archive if need be; its path goes to stdout, the steps to stderr.
qf_native_harfbuzz() {
  qf_source_lines >&2
  local out
  out=$(qf_native_libs_dir)
  if [ -f "$out/done" ]; then
    echo "$out/lib/libharfbuzz.a"
    return 0
  fi
  echo "HarfBuzz archive: building into $out (once; about a minute)" >&2
  local work="$out.work"
  rm -rf "$work" "$out"
  mkdir -p "$work/src"
  local log="$work/log.txt"
  local ok=1
  qf_unpack_sources "$work/src" harfbuzz >>"$log" 2>&1 || ok=0
  local src
  src=$(qf_source_dir "$work/src" harfbuzz)
  if [ "$ok" = 1 ] && [ -n "$src" ] &&
     cmake -S "$src" -B "$work/build" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release \
       -DCMAKE_INSTALL_PREFIX="$out" -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=ON \
       -DHB_HAVE_FREETYPE=ON -DHB_HAVE_GLIB=OFF -DHB_HAVE_GOBJECT=OFF -DHB_HAVE_ICU=OFF \
       -DHB_HAVE_GRAPHITE2=OFF -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF >>"$log" 2>&1 &&
     cmake --build "$work/build" -j "${QF_JOBS:-$(nproc)}" --target install >>"$log" 2>&1 &&
     [ -f "$out/lib/libharfbuzz.a" ]; then
    touch "$out/done"
    rm -rf "$work"
    echo "HarfBuzz archive: ready" >&2
    echo "$out/lib/libharfbuzz.a"
    return 0
  fi
  echo "HarfBuzz archive: could not be built (see $log); the game links the shared HarfBuzz" >&2
  rm -rf "$out"
  echo ""
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then qf_native_harfbuzz; fi
