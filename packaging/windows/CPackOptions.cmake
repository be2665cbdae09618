# Read by CPack for each generator: the zip unpacks into one folder of its
# own, the installer makes its folder itself.
if(CPACK_GENERATOR STREQUAL "NSIS")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
endif()
