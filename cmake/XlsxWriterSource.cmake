# libxlsxwriter for the Windows edition, built from Debian's source package of
# the version the Linux edition links (bookworm's 1.1.4), pinned and checked by
# SHA-256 before use, with Debian's zlib for MinGW-w64 (libz-mingw-w64-dev).
# The file comes from Debian's archive by its pool address, the same bytes
# `apt-get source` unpacks.
set(BRISVANE_XLSXWRITER_VERSION 1.1.4)
set(BRISVANE_XLSXWRITER_URL
    https://deb.debian.org/debian/pool/main/libx/libxlsxwriter/libxlsxwriter_1.1.4.orig.tar.gz)
set(BRISVANE_XLSXWRITER_SHA256 b379eb35fdd9c653ebe72485b9c992f612c7ea66f732784457997d6e782f619b)

set(xlsx_root ${CMAKE_BINARY_DIR}/_deps/libxlsxwriter-${BRISVANE_XLSXWRITER_VERSION})
set(xlsx_src ${xlsx_root}/libxlsxwriter-RELEASE_${BRISVANE_XLSXWRITER_VERSION})
if(NOT EXISTS ${xlsx_src}/src/workbook.c)
  set(tarball ${CMAKE_BINARY_DIR}/_deps/libxlsxwriter_${BRISVANE_XLSXWRITER_VERSION}.orig.tar.gz)
  message(STATUS "Fetching libxlsxwriter ${BRISVANE_XLSXWRITER_VERSION} (Debian source package)")
  file(DOWNLOAD ${BRISVANE_XLSXWRITER_URL} ${tarball}
       EXPECTED_HASH SHA256=${BRISVANE_XLSXWRITER_SHA256} STATUS status TLS_VERIFY ON)
  list(GET status 0 rc)
  if(NOT rc EQUAL 0)
    file(REMOVE ${tarball})
    message(FATAL_ERROR "libxlsxwriter source: ${status}")
  endif()
  file(REMOVE_RECURSE ${xlsx_root})
  file(ARCHIVE_EXTRACT INPUT ${tarball} DESTINATION ${xlsx_root}
       PATTERNS */src/*.c */include/* */third_party/minizip/* */third_party/tmpfileplus/*
                */third_party/md5/* */License.txt)
  file(REMOVE ${tarball})
endif()

# One edit: the library opens its output through the Win32 wide-character
# calls for MSVC only and through the narrow code page for MinGW, which cannot
# name a folder holding Japanese letters on a system of another code page.
# Taking the wide-character path for MinGW too opens any UTF-8 name.
foreach(file src/packager.c src/utility.c)
  file(READ ${xlsx_src}/${file} text)
  string(REPLACE "#ifdef __MINGW32__\n#undef _WIN32\n#endif" "" edited "${text}")
  if(NOT edited STREQUAL text)
    file(WRITE ${xlsx_src}/${file} "${edited}")
  endif()
endforeach()

find_library(BRISVANE_MINGW_ZLIB NAMES libz.a REQUIRED)
find_path(BRISVANE_MINGW_ZLIB_INCLUDE zlib.h REQUIRED)

file(GLOB xlsx_sources ${xlsx_src}/src/*.c)
add_library(xlsxwriter_static STATIC ${xlsx_sources}
  ${xlsx_src}/third_party/minizip/ioapi.c
  ${xlsx_src}/third_party/minizip/zip.c
  # The zip file is opened by its UTF-16 name through these (any folder name).
  ${xlsx_src}/third_party/minizip/iowin32.c
  ${xlsx_src}/third_party/tmpfileplus/tmpfileplus.c
  ${xlsx_src}/third_party/md5/md5.c)
target_include_directories(xlsxwriter_static SYSTEM PUBLIC ${xlsx_src}/include
                           PRIVATE ${BRISVANE_MINGW_ZLIB_INCLUDE})
target_compile_definitions(xlsxwriter_static PRIVATE NOCRYPT NOUNCRYPT USE_FILE32API)
# Third-party C: its own warnings are not ours to fix.
target_compile_options(xlsxwriter_static PRIVATE -w)
target_link_libraries(xlsxwriter_static PUBLIC ${BRISVANE_MINGW_ZLIB})
set(BRISVANE_XLSXWRITER_LICENSE ${xlsx_src}/License.txt)
