# Run by cpack before it packs the .deb (cmake/DebianPackage.cmake): the
# build must be configured as the package lays the game out, since the
# game is compiled with its data folder's path.
if(NOT CPACK_LANEWARDEN_PREFIX STREQUAL "/usr" OR NOT CPACK_LANEWARDEN_BINDIR STREQUAL "games")
  message(FATAL_ERROR "The .deb needs a build configured with -DCMAKE_INSTALL_PREFIX=/usr "
    "-DCMAKE_INSTALL_BINDIR=games (this one has ${CPACK_LANEWARDEN_PREFIX} and "
    "${CPACK_LANEWARDEN_BINDIR}); scripts/build/deb.sh makes one.")
endif()
