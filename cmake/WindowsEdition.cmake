# The Windows edition: what the cross build needs beside the sources.
#  - the system libraries the platform layer calls;
#  - SQLite from its public-domain amalgamation at a pinned, checksummed version;
#  - libxlsxwriter from Debian's source package, pinned and checksummed, on Debian's zlib;
#  - nlohmann/json and CLI11, header-only, from the build machine's packages;
#  - the reference database and the simulator from the host build (they run here);
#  - Wine to run the programs and tests.

# The layers link them (src/platform, src/refdata, src/export).
include(${CMAKE_CURRENT_LIST_DIR}/SqliteAmalgamation.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/XlsxWriterSource.cmake)

# Header-only libraries from the build machine's packages (nlohmann/json,
# CLI11): their headers are copied so that no host include folder reaches the
# cross compiler, and a small package file makes find_package find the copy.
set(BRISVANE_DEPS_DIR ${CMAKE_BINARY_DIR}/_deps)
function(brisvane_host_headers package target folder)
  set(root ${BRISVANE_DEPS_DIR}/${package})
  if(NOT EXISTS ${root}/include/${folder})
    find_path(host_dir_${package} ${folder} PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
    file(COPY ${host_dir_${package}}/${folder} DESTINATION ${root}/include)
  endif()
  file(WRITE ${root}/${package}Config.cmake
    "if(NOT TARGET ${target})\n"
    "  add_library(${target} INTERFACE IMPORTED)\n"
    "  set_target_properties(${target} PROPERTIES\n"
    "    INTERFACE_INCLUDE_DIRECTORIES \"${root}/include\")\n"
    "endif()\n")
  file(WRITE ${root}/${package}ConfigVersion.cmake
    "set(PACKAGE_VERSION 99)\nset(PACKAGE_VERSION_COMPATIBLE TRUE)\n")
  set(${package}_DIR ${root} CACHE PATH "${package} for the cross build" FORCE)
endfunction()
brisvane_host_headers(nlohmann_json nlohmann_json::nlohmann_json nlohmann)
brisvane_host_headers(CLI11 CLI11::CLI11 CLI)

# The host build: its generator makes db/bv_data.db and its simulator serves
# the tests. It is configured with the dev preset before this build.
set(BRISVANE_HOST_BUILD_DIR ${CMAKE_SOURCE_DIR}/build CACHE PATH "the host (Linux) build folder")
if(NOT EXISTS ${BRISVANE_HOST_BUILD_DIR}/CMakeCache.txt)
  message(FATAL_ERROR "The Windows build needs the host build: run 'cmake --preset dev' first "
                      "(or set BRISVANE_HOST_BUILD_DIR).")
endif()
set(BRISVANE_HOST_DB ${BRISVANE_HOST_BUILD_DIR}/bin/db/bv_data.db)
set(BRISVANE_WIN_DB ${CMAKE_BINARY_DIR}/bin/db/bv_data.db)
add_custom_target(reference_db ALL
  COMMAND ${CMAKE_COMMAND} --build ${BRISVANE_HOST_BUILD_DIR} --target reference_db
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/bin/db
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${BRISVANE_HOST_DB} ${BRISVANE_WIN_DB}
  BYPRODUCTS ${BRISVANE_WIN_DB}
  COMMENT "db/bv_data.db from the host build's generator"
  VERBATIM)

# Wine runs the programs and the tests (scripts/wine), in a prefix of this
# build folder.
# brisvane_add_wine_prefix(<target> <folder> [ALL]): a Wine prefix made once in
# <folder>; with ALL by every build (for a test with no program of its own to
# depend on it). The window's fonts are Windows' own Japanese ones; Wine is
# given the IPA fonts of this machine (scripts/deps.sh) in their place, as the
# Linux edition uses them. The names travel as UTF-8, hence the locale.
# Prefixes are made one at a time: two wineboots at once on a loaded machine
# have been seen to leave a prefix without its system libraries.
set_property(GLOBAL APPEND PROPERTY JOB_POOLS wine_prefix=1)
function(brisvane_add_wine_prefix target prefix)
  set(wine ${CMAKE_COMMAND} -E env WINEPREFIX=${prefix} ${CMAKE_SOURCE_DIR}/scripts/wine)
  set(replacements HKCU\\Software\\Wine\\Fonts\\Replacements)
  add_custom_command(
    OUTPUT ${prefix}/prefix.stamp
    # A prefix left half made by an earlier attempt is made anew.
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${prefix}
    COMMAND ${wine} wineboot -i
    # wineboot returns while the prefix is still being filled in the
    # background; the registry is written once that has ended.
    COMMAND ${CMAKE_COMMAND} -E env WINEPREFIX=${prefix} wineserver -w
    COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 ${wine} reg add ${replacements}
            /v "ＭＳ Ｐゴシック" /d IPAPGothic /f
    COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 ${wine} reg add ${replacements}
            /v "ＭＳ ゴシック" /d IPAGothic /f
    COMMAND ${CMAKE_COMMAND} -E env WINEPREFIX=${prefix} wineserver -w
    COMMAND ${CMAKE_COMMAND} -E touch ${prefix}/prefix.stamp
    COMMENT "Making the Wine prefix ${prefix}"
    JOB_POOL wine_prefix
    VERBATIM)
  add_custom_target(${target} ${ARGN} DEPENDS ${prefix}/prefix.stamp)
endfunction()

find_program(BRISVANE_WINE_PROGRAM wine)
set(BRISVANE_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
if(BRISVANE_WINE_PROGRAM)
  set(BRISVANE_WINE ${CMAKE_COMMAND} -E env WINEPREFIX=${BRISVANE_WINEPREFIX}
                    ${CMAKE_SOURCE_DIR}/scripts/wine)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${BRISVANE_WINE})
  brisvane_add_wine_prefix(wine_prefix ${BRISVANE_WINEPREFIX})
endif()

# brisvane_version_resource(<target> <description>): the version information
# Explorer shows (プロパティ > 詳細) in the target's program: product, file
# version, company and a Japanese description.
set(BRISVANE_COMPANY "Brisvane")
set(BRISVANE_COPYRIGHT "Brisvane")
function(brisvane_version_resource target description)
  set(BRISVANE_FILE_DESCRIPTION "${description}")
  set(BRISVANE_FILE_NAME "${target}.exe")
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}-version.rc)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/version.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
endfunction()
