# What an installed Brisvane consists of, and the package CPack makes of it
# (`cmake --build --preset release --target package`).
#
# Linux: a .deb installing under /usr. The programs look for the shipped
# database at ../share/brisvane/ beside their own folder (platform/DataPaths),
# so the destinations below are fixed, not taken from GNUInstallDirs.

set(CPACK_PACKAGE_NAME brisvane)
set(CPACK_PACKAGE_VENDOR "Brisvane")
set(CPACK_PACKAGE_CONTACT "Brisvane developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Collects Mercari marketplace listings into a CSV file")
set(CPACK_PACKAGE_DESCRIPTION
  "Brisvane searches the Japanese marketplace Mercari with the conditions you set, or lists one\nseller's items, and saves every listing as a row of a CSV file that Excel opens directly,\noptionally with the items' photos. brisvane is the window, brisvane-cli the same engine on\nthe command line.")
set(CPACK_STRIP_FILES ON)

if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  install(TARGETS brisvane-cli RUNTIME DESTINATION bin)
  install(FILES ${BRISVANE_DEFAULT_DB} DESTINATION share/brisvane)
  if(TARGET brisvane)
    install(TARGETS brisvane RUNTIME DESTINATION bin)
    install(FILES ${CMAKE_SOURCE_DIR}/packaging/linux/brisvane.desktop
            DESTINATION share/applications)
    install(FILES ${CMAKE_SOURCE_DIR}/src/app/brisvane.svg
            DESTINATION share/icons/hicolor/scalable/apps)
    install(FILES ${CMAKE_SOURCE_DIR}/packaging/linux/org.brisvane.Brisvane.metainfo.xml
            DESTINATION share/metainfo)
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
