# What an installed Brisvane consists of, and the package CPack makes of it
# (`cmake --build --preset release --target package`).
#
# Linux: a .deb installing under /usr. The programs look for the shipped
# database at ../share/brisvane/ beside their own folder (platform/DataPaths),
# so the destinations below are fixed, not taken from GNUInstallDirs.

set(CPACK_PACKAGE_NAME brisvane)
set(CPACK_PACKAGE_VENDOR "Brisvane")
set(CPACK_PACKAGE_CONTACT "Brisvane developers <developers@brisvane.invalid>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Collects Mercari marketplace listings into a CSV file")
set(CPACK_PACKAGE_DESCRIPTION
  "Brisvane searches the Japanese marketplace Mercari with the conditions you\nset, or lists one seller's items, and saves every listing as a row of a CSV\nfile that Excel opens directly, optionally with the items' photos. brisvane\nis the window, brisvane-cli the same engine on the command line.")
set(CPACK_STRIP_FILES ON)

if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  install(TARGETS brisvane-cli RUNTIME DESTINATION bin)
  install(FILES ${BRISVANE_DEFAULT_DB} DESTINATION share/brisvane)
  # What Debian expects of every package: its copyright in the machine-readable
  # format and the read-me under share/doc, and a manual page for the command.
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/linux/copyright ${CMAKE_SOURCE_DIR}/README.md
          DESTINATION share/doc/brisvane)
  # The manuals with the screenshots the read-me shows (docs/screenshots/).
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/ DESTINATION share/doc/brisvane/docs
          FILES_MATCHING PATTERN "*.md" PATTERN "*.png")
  set(BRISVANE_CHANGELOG ${CMAKE_BINARY_DIR}/changelog.gz)
  add_custom_command(OUTPUT ${BRISVANE_CHANGELOG}
    COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/packaging/linux/changelog > ${BRISVANE_CHANGELOG}
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/linux/changelog)
  add_custom_target(brisvane-changelog ALL DEPENDS ${BRISVANE_CHANGELOG})
  install(FILES ${BRISVANE_CHANGELOG} DESTINATION share/doc/brisvane)
  find_program(HELP2MAN_PROGRAM help2man REQUIRED)
  set(BRISVANE_MANPAGE ${CMAKE_BINARY_DIR}/brisvane-cli.1.gz)
  add_custom_command(OUTPUT ${BRISVANE_MANPAGE}
    COMMAND ${CMAKE_SOURCE_DIR}/packaging/linux/make-manpage.sh $<TARGET_FILE:brisvane-cli>
            ${BRISVANE_MANPAGE}
    DEPENDS brisvane-cli ${CMAKE_SOURCE_DIR}/packaging/linux/make-manpage.sh
    COMMENT "Manual page of brisvane-cli from its help texts"
    VERBATIM)
  add_custom_target(brisvane-cli-manpage ALL DEPENDS ${BRISVANE_MANPAGE})
  install(FILES ${BRISVANE_MANPAGE} DESTINATION share/man/man1)
  if(TARGET brisvane)
    install(TARGETS brisvane RUNTIME DESTINATION bin)
    install(FILES ${CMAKE_SOURCE_DIR}/packaging/linux/brisvane.desktop
            DESTINATION share/applications)
    install(FILES ${CMAKE_SOURCE_DIR}/src/app/brisvane.svg
            DESTINATION share/icons/hicolor/scalable/apps)
    install(FILES ${CMAKE_SOURCE_DIR}/packaging/linux/org.brisvane.Brisvane.metainfo.xml
            DESTINATION share/metainfo)
    set(BRISVANE_WINDOW_MANPAGE ${CMAKE_BINARY_DIR}/brisvane.1.gz)
    add_custom_command(OUTPUT ${BRISVANE_WINDOW_MANPAGE}
      COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/packaging/linux/brisvane.1 > ${BRISVANE_WINDOW_MANPAGE}
      DEPENDS ${CMAKE_SOURCE_DIR}/packaging/linux/brisvane.1)
    add_custom_target(brisvane-manpage ALL DEPENDS ${BRISVANE_WINDOW_MANPAGE})
    install(FILES ${BRISVANE_WINDOW_MANPAGE} DESTINATION share/man/man1)
  endif()

  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  # Libraries the programs link come from dpkg-shlibdeps; Qt loads the SVG
  # icon engine as a plugin, which no link shows.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  if(TARGET brisvane)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6")
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-ipafont-gothic")
  endif()
endif()

include(CPack)
