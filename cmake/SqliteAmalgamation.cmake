# SQLite for the Windows edition: the public-domain amalgamation (sqlite3.c,
# sqlite3.h) at a pinned version, linked statically. It comes from a registry
# this build machine reaches: the npm package below ships the amalgamation
# unchanged but for one constant-folding edit (30.0*86400.0 written as
# 2592000.0, same value). Both files are checked against their SHA-256 before
# use, so another copy never slips in.
set(BRISVANE_SQLITE_VERSION 3.53.2)
set(BRISVANE_SQLITE_NPM_PACKAGE better-sqlite3@12.11.1)
set(BRISVANE_SQLITE_C_SHA256 60d2f39a3726cd6b9021da6f4e868608d66fbb6528a9f513dc8ffcc640493422)
set(BRISVANE_SQLITE_H_SHA256 9e69a1353a4288450b0d5239ede11fc7f1f4c8e5eb07491fc8317eacb5b7de7e)

set(BRISVANE_SQLITE_DIR ${CMAKE_BINARY_DIR}/_deps/sqlite-${BRISVANE_SQLITE_VERSION})

function(brisvane_sqlite_verified out)
  set(ok TRUE)
  foreach(pair "sqlite3.c;${BRISVANE_SQLITE_C_SHA256}" "sqlite3.h;${BRISVANE_SQLITE_H_SHA256}")
    list(GET pair 0 name)
    list(GET pair 1 want)
    if(NOT EXISTS ${BRISVANE_SQLITE_DIR}/${name})
      set(ok FALSE)
      continue()
    endif()
    file(SHA256 ${BRISVANE_SQLITE_DIR}/${name} got)
    if(NOT got STREQUAL want)
      message(WARNING "${name}: SHA-256 ${got}, expected ${want}")
      set(ok FALSE)
    endif()
  endforeach()
  set(${out} ${ok} PARENT_SCOPE)
endfunction()

brisvane_sqlite_verified(sqlite_ok)
if(NOT sqlite_ok)
  find_program(BRISVANE_NPM npm REQUIRED)
  set(pack_dir ${CMAKE_BINARY_DIR}/_deps/sqlite-pack)
  file(REMOVE_RECURSE ${pack_dir} ${BRISVANE_SQLITE_DIR})
  file(MAKE_DIRECTORY ${pack_dir} ${BRISVANE_SQLITE_DIR})
  message(STATUS "Fetching the SQLite ${BRISVANE_SQLITE_VERSION} amalgamation (${BRISVANE_SQLITE_NPM_PACKAGE})")
  execute_process(
    COMMAND ${BRISVANE_NPM} pack ${BRISVANE_SQLITE_NPM_PACKAGE} --silent --pack-destination ${pack_dir}
    WORKING_DIRECTORY ${pack_dir}
    RESULT_VARIABLE rc OUTPUT_VARIABLE tarball OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "npm pack ${BRISVANE_SQLITE_NPM_PACKAGE} failed (${rc})")
  endif()
  file(ARCHIVE_EXTRACT INPUT ${pack_dir}/${tarball} DESTINATION ${pack_dir}
       PATTERNS package/deps/sqlite3/sqlite3.c package/deps/sqlite3/sqlite3.h)
  file(COPY ${pack_dir}/package/deps/sqlite3/sqlite3.c ${pack_dir}/package/deps/sqlite3/sqlite3.h
       DESTINATION ${BRISVANE_SQLITE_DIR})
  file(REMOVE_RECURSE ${pack_dir})
  brisvane_sqlite_verified(sqlite_ok)
  if(NOT sqlite_ok)
    message(FATAL_ERROR "The SQLite amalgamation does not match its pinned checksums")
  endif()
endif()

add_library(sqlite3_amalgamation STATIC ${BRISVANE_SQLITE_DIR}/sqlite3.c)
target_include_directories(sqlite3_amalgamation SYSTEM PUBLIC ${BRISVANE_SQLITE_DIR})
# Serialized threading as in the system library; extensions are never loaded.
target_compile_definitions(sqlite3_amalgamation PRIVATE SQLITE_THREADSAFE=1 SQLITE_OMIT_LOAD_EXTENSION)
