# The Windows edition as a zip a Windows user unpacks and runs: the programs,
# db\bv_data.db, a short Japanese read-me and the licence notes of everything
# linked in; with NSIS's makensis (Debian's nsis) also as an installer
# (packaging/windows/NSIS.template.in). `cmake --build --preset windows --target package`.

# Licence notes: SQLite is in the public domain; nlohmann/json (MIT), CLI11
# (BSD 3-clause), libxlsxwriter (BSD 2-clause, with its bundled minizip,
# tmpfileplus and md5), zlib and the MinGW-w64 runtime with winpthreads are linked in, so
# their notices travel with the programs. GCC's runtime libraries are covered by its runtime
# library exception.
set(notices ${CMAKE_BINARY_DIR}/_deps/LICENSES.txt)
# The installer's licence page shows this file: a byte-order mark (the one
# invisible character between the quotes), so that it reads the Japanese note
# at its top as UTF-8, as Notepad does.
set(byte_order_mark "﻿")
file(WRITE ${notices}
  "${byte_order_mark}"
  "このファイルは Brisvane に含まれるソフトウェアのライセンスのお知らせです。同意していただく\n"
  "ものではありません。各ソフトウェアのライセンスは、以下に原文（英語）のまま載せています。\n\n"
  "Brisvane for Windows: licences of the software it contains\n"
  "===========================================================\n\n"
  "SQLite ${BRISVANE_SQLITE_VERSION}\n"
  "  The author disclaims copyright to this source code: SQLite is in the public domain.\n\n"
  "GCC runtime (libstdc++, libgcc)\n"
  "  GPL version 3 with the GCC Runtime Library Exception, version 3.1, which allows\n"
  "  programs compiled with GCC to be distributed under terms of their own.\n\n")
foreach(pair "nlohmann/json;/usr/share/doc/nlohmann-json3-dev/copyright"
             "CLI11;/usr/share/doc/libcli11-dev/copyright"
             "libxlsxwriter ${BRISVANE_XLSXWRITER_VERSION} (with minizip, tmpfileplus, md5);${BRISVANE_XLSXWRITER_LICENSE}"
             "zlib;/usr/share/doc/libz-mingw-w64-dev/copyright"
             "MinGW-w64 runtime and winpthreads;/usr/share/doc/mingw-w64-x86-64-dev/copyright")
  list(GET pair 0 title)
  list(GET pair 1 file)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "licence file missing: ${file}")
  endif()
  file(READ ${file} text)
  file(APPEND ${notices} "${title}\n----------------------------------------\n${text}\n\n")
endforeach()

install(TARGETS brisvane-cli RUNTIME DESTINATION .)
# The window program, where this build has it.
if(TARGET brisvane)
  install(TARGETS brisvane RUNTIME DESTINATION .)
endif()
install(FILES ${BRISVANE_WIN_DB} DESTINATION db)
# As Notepad of every Windows version reads it: the source carries a UTF-8
# byte-order mark, and the lines end in CR LF.
configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/README-ja.txt ${CMAKE_BINARY_DIR}/README-ja.txt
               @ONLY NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_BINARY_DIR}/README-ja.txt DESTINATION . RENAME お読みください.txt)
install(FILES ${notices} DESTINATION .)

find_program(BRISVANE_MAKENSIS makensis)
if(BRISVANE_MAKENSIS)
  set(CPACK_GENERATOR ZIP NSIS)
else()
  set(CPACK_GENERATOR ZIP)
  message(STATUS "makensis not found (Debian's nsis): the package target makes the zip only")
endif()
set(CPACK_PACKAGE_NAME Brisvane)
set(CPACK_PACKAGE_VENDOR Brisvane)
set(CPACK_PACKAGE_FILE_NAME Brisvane-${PROJECT_VERSION}-windows-x64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
# The installer's own script, found by CPack on the module path.
list(APPEND CMAKE_MODULE_PATH ${CMAKE_SOURCE_DIR}/packaging/windows)
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/packaging/windows/CPackOptions.cmake)
include(CPack)
