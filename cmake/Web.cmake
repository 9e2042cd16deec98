# The browser build: emscripten, the libraries scripts/web-libs.sh builds from
# Debian's sources, and the page, which lands in <build>/site/ whole (the
# code, the fonts, the page, its manifest and service worker): any static
# server can serve that folder.

if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "QF_WEB needs emscripten: configure with emcmake cmake (scripts/web-build.sh does)")
endif()
if(NOT EXISTS "${QF_WEB_LIBS}/lib/libSDL2.a")
  message(FATAL_ERROR "QF_WEB_LIBS (${QF_WEB_LIBS}) holds no libraries: run scripts/web-libs.sh")
endif()

# Nothing but the page: the tests, benchmarks and level tools run on the desktop.
set(QF_BUILD_TESTS OFF)
set(QF_BUILD_BENCH OFF)
set(QF_BUILD_DESKTOP OFF)

# Without -fexceptions a throw aborts the page. libc++ 13 keeps the
# coroutine names in <experimental/coroutine> (engine/Coroutine.h).
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)
# Small code: the whole page must travel to a phone (its frames stay cheap).
set(CMAKE_CXX_FLAGS_RELEASE "-Os -DNDEBUG")
set(CMAKE_C_FLAGS_RELEASE "-Os -DNDEBUG")
add_link_options($<$<CONFIG:Release>:-Os>)

add_library(SQLite::SQLite3 STATIC IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES
  IMPORTED_LOCATION ${QF_WEB_LIBS}/lib/libsqlite3.a
  INTERFACE_INCLUDE_DIRECTORIES ${QF_WEB_LIBS}/include)
# The page runs on one thread: nothing to link for threads.
add_library(Threads::Threads INTERFACE IMPORTED)

set(QF_SITE_DIR ${CMAKE_BINARY_DIR}/site)
set(QF_FONT_DIR /usr/share/fonts/truetype/dejavu)

function(qf_web_page)
  add_library(qf_web_libs INTERFACE)
  target_include_directories(qf_web_libs INTERFACE ${QF_WEB_LIBS}/include/SDL2 ${QF_WEB_LIBS}/include)
  foreach(lib SDL2_ttf harfbuzz freetype SDL2)
    target_link_libraries(qf_web_libs INTERFACE ${QF_WEB_LIBS}/lib/lib${lib}.a)
  endforeach()

  # The desktop's drawing, text and sound; its main() stays behind.
  file(GLOB sdl_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/sdl/*.cpp)
  list(FILTER sdl_srcs EXCLUDE REGEX ".*/main\\.cpp$")
  add_library(qf_sdl STATIC ${sdl_srcs})
  target_compile_definitions(qf_sdl PRIVATE QF_VERSION="${PROJECT_VERSION}")
  target_include_directories(qf_sdl PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(qf_sdl PUBLIC qf_headless qf_web_libs)

  # The fonts cut down to the characters the game can draw: printable ASCII
  # and Latin-1 (pasted text), and the replacement character.
  set(fonts)
  set(preload)
  foreach(face DejaVuSans DejaVuSans-Bold)
    set(out ${CMAKE_BINARY_DIR}/fonts/${face}.ttf)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/fonts
      COMMAND /usr/bin/python3 -m fontTools.subset ${QF_FONT_DIR}/${face}.ttf --output-file=${out}
              --unicodes=U+0020-007E,U+00A0-00FF,U+FFFD --layout-features=kern,liga --no-hinting
              --desubroutinize --name-IDs=1,2
      DEPENDS ${QF_FONT_DIR}/${face}.ttf VERBATIM)
    list(APPEND fonts ${out})
    # Where the desktop looks for them, so the text code is the same.
    list(APPEND preload "SHELL:--preload-file ${out}@${QF_FONT_DIR}/${face}.ttf")
  endforeach()
  add_custom_target(qf_web_fonts DEPENDS ${fonts})

  # The sounds are synthesised on the page's one thread: fast code there.
  # The same for the editor's solver, which answers between frames.
  file(GLOB solver_srcs ${CMAKE_SOURCE_DIR}/game/solver/*.cpp)
  set_source_files_properties(${CMAKE_SOURCE_DIR}/game/sound/SoundClips.cpp ${solver_srcs}
                              TARGET_DIRECTORY qf_solver qf_game PROPERTIES COMPILE_OPTIONS -O3)

  file(GLOB web_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/web/*.cpp)
  add_executable(quillfen ${web_srcs})
  add_dependencies(quillfen qf_web_fonts)
  target_compile_definitions(quillfen PRIVATE QF_VERSION="${PROJECT_VERSION}")
  target_link_libraries(quillfen PRIVATE qf_sdl)
  set(js ${CMAKE_SOURCE_DIR}/platform/web/quillfen-lib.js)
  target_link_options(quillfen PRIVATE
    ${preload}
    --js-library ${js}
    -lidbfs.js
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=33554432
    -sFORCE_FILESYSTEM=1
    -sEXIT_RUNTIME=0
    "SHELL:-s EXPORTED_RUNTIME_METHODS=['FS','IDBFS','ccall','addRunDependency','removeRunDependency']"
    "SHELL:-s EXPORTED_FUNCTIONS=['_main','_qf_back','_qf_paste','_qf_pump','_qf_frames_presented','_qf_state','_qf_cell','_qf_take_frame_times']")
  set_property(TARGET quillfen APPEND PROPERTY LINK_DEPENDS ${js} ${fonts})
  # emcc's JavaScript tools need Debian's node modules, which node does not search.
  set_property(TARGET quillfen PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")
  set_target_properties(quillfen PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QF_SITE_DIR} SUFFIX .js)

  # The page around the code, and the service worker named after what it caches.
  file(GLOB site_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/web/site/*)
  # (Run on every build: a change to the page alone relinks nothing.)
  add_custom_target(qf_site ALL
    COMMAND ${CMAKE_COMMAND} -DSRC=${CMAKE_SOURCE_DIR}/platform/web/site -DOUT=${QF_SITE_DIR}
            -P ${CMAKE_SOURCE_DIR}/cmake/WebSite.cmake
    DEPENDS ${site_files}
    VERBATIM)
  add_dependencies(qf_site quillfen)
endfunction()
