#!/usr/bin/env bash
# The libraries of the browser build, made with emscripten from Debian's own
# source packages: SDL2, SDL2_ttf, freetype, harfbuzz and SQLite (the sound
# goes through SDL's own audio, as on the desktop).
# They are built once into a cache outside any build folder, keyed by the
# source versions, the emscripten version and this recipe, so a second build
# (or a fresh build folder) reuses them. Sourced by scripts/web-build.sh.
set -euo pipefail

QF_WEB_SOURCES=(libsdl2 libsdl2-ttf freetype harfbuzz sqlite3)
QF_WEB_RECIPE=2   # bump when the flags below change

source "$(dirname "${BASH_SOURCE[0]}")/deb-sources.sh"

# The cache folder for this set of versions: QF_WEB_CACHE, else the user's cache.
qf_web_libs_dir() {
  local root=${QF_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quillfen-web}
  local key="recipe$QF_WEB_RECIPE emcc$(emcc -dumpversion 2>/dev/null)"
  local p
  for p in "${QF_WEB_SOURCES[@]}"; do key+=" $p$(qf_source_version "$p")"; done
  echo "$root/libs-$(echo "$key" | sha1sum | cut -c1-12)"
}

qf_web_build_libs() {
  qf_source_lines
  local out
  out=$(qf_web_libs_dir)
  if [ -f "$out/done" ]; then
    echo "web libraries: cached in $out"
    QF_WEB_LIBS=$out
    return 0
  fi
  echo "web libraries: building into $out (once; a few minutes)"
  local work="$out.work"
  rm -rf "$work" "$out"
  mkdir -p "$work/src" "$work/build" "$work/prefix"
  local prefix="$work/prefix" jobs=${QF_JOBS:-8}
  qf_unpack_sources "$work/src" "${QF_WEB_SOURCES[@]}"
  local src="$work/src"
  srcdir() { qf_source_dir "$src" "$1"; }
  export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
  local cm=(-G "Unix Makefiles" -DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_INSTALL_PREFIX="$prefix"
            -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF
            -DCMAKE_C_FLAGS="-fexceptions" -DCMAKE_CXX_FLAGS="-fexceptions")
  local log="$work/build/log.txt"
  step() { echo "  $1"; shift; "$@" >>"$log" 2>&1 || { tail -40 "$log"; return 1; }; }

  # SDL2: no threads (the page has none) and no shared library.
  step "SDL2 (the configure step alone takes minutes)" emcmake cmake -S "$(srcdir libsdl2)" -B "$work/build/sdl2" "${cm[@]}" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF
  step "SDL2 build" cmake --build "$work/build/sdl2" -j "$jobs" --target install

  step "freetype" emcmake cmake -S "$(srcdir freetype)" -B "$work/build/freetype" "${cm[@]}" \
    -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_HARFBUZZ=ON
  step "freetype build" cmake --build "$work/build/freetype" -j "$jobs" --target install

  step "harfbuzz" emcmake cmake -S "$(srcdir harfbuzz)" -B "$work/build/harfbuzz" "${cm[@]}" \
    -DHB_HAVE_FREETYPE=ON -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF -DHB_BUILD_SUBSET=OFF \
    -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2" -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a"
  step "harfbuzz build" cmake --build "$work/build/harfbuzz" -j "$jobs" --target install

  step "SDL2_ttf" emcmake cmake -S "$(srcdir libsdl2-ttf)" -B "$work/build/ttf" "${cm[@]}" \
    -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_INSTALL=ON \
    -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2" \
    -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a" -Dharfbuzz_DIR="$prefix/lib/cmake/harfbuzz"
  step "SDL2_ttf build" cmake --build "$work/build/ttf" -j "$jobs" --target install

  # SQLite: the amalgamation from the source tree, single-threaded.
  local sq
  sq=$(srcdir sqlite3)
  step "SQLite amalgamation" bash -c "mkdir -p '$work/build/sqlite' && cd '$work/build/sqlite' && '$sq/configure' --disable-tcl >/dev/null && make sqlite3.c"
  step "SQLite build" bash -c "cd '$work/build/sqlite' && emcc -Os -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
    -c sqlite3.c -o sqlite3.o && emar rcs '$prefix/lib/libsqlite3.a' sqlite3.o && cp sqlite3.h '$prefix/include/'"

  mkdir -p "$out"
  cp -r "$prefix/include" "$prefix/lib" "$out/"
  printf '%s\n' "${QF_WEB_SOURCES[@]}" | while read -r p; do echo "$p $(qf_source_version "$p")"; done >"$out/versions.txt"
  touch "$out/done"
  rm -rf "$work"
  QF_WEB_LIBS=$out
  echo "web libraries: ready in $out"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then qf_web_build_libs; fi
