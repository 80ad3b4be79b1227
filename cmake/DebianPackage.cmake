# The Linux install's documents, and the Debian package of the install
# (`cpack -G DEB`): scripts/build/deb.sh builds it as docs/building.md says,
# in a folder configured as Debian lays out a game (-DCMAKE_INSTALL_PREFIX=/usr
# -DCMAKE_INSTALL_BINDIR=games: the game in /usr/games, its data in
# /usr/share/lanewarden, the paths it is compiled with) with Debian's
# hardening flags; tests/packages/linux/check_deb.sh checks the package.
#
# lintian --pedantic --info --display-experimental reports nothing on the
# package but the one tag it is told to pass over
# (packaging/linux/lintian-overrides, installed where lintian reads it):
#   W initial-upload-closes-no-bugs: a first Debian changelog entry is
#     expected to close the "intent to package" bug of an upload to Debian's
#     archive; this package is the game's own release and closes none.

set(LANEWARDEN_MAINTAINER "LANEWARDEN developers <team@lanewarden.org>")

# --- documents made from the tree (cmake/DebianFiles.cmake) -------------------
# The manual page and the upstream changelog go into every Linux install;
# the Debian changelog and copyright file only into the .deb, whose
# copyright file holds LICENSE's statements and texts.
execute_process(COMMAND dpkg-query -W -f=\${source:Version} libsdl2-mixer-dev
  OUTPUT_VARIABLE LANEWARDEN_MIXER_DEBIAN_VERSION RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "libsdl2-mixer-dev is not installed (scripts/install-deps.sh installs it)")
endif()
set(deb_files_dir ${CMAKE_CURRENT_BINARY_DIR}/debian)
set(deb_files lanewarden.6.gz changelog.gz changelog.Debian.gz copyright)
list(TRANSFORM deb_files PREPEND ${deb_files_dir}/)
add_custom_command(OUTPUT ${deb_files}
  COMMAND ${CMAKE_COMMAND}
    -DSOURCE_DIR=${CMAKE_CURRENT_SOURCE_DIR}
    -DOUT=${deb_files_dir}
    -DVERSION=${PROJECT_VERSION}
    -DMAINTAINER=${LANEWARDEN_MAINTAINER}
    -DDATA_DIR=${CMAKE_INSTALL_FULL_DATADIR}/lanewarden
    -DDOC_DIR=${CMAKE_INSTALL_FULL_DOCDIR}
    -DMIXER_VERSION=${SDL2_MIXER_VERSION}
    -DMIXER_DEBIAN_VERSION=${LANEWARDEN_MIXER_DEBIAN_VERSION}
    -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/DebianFiles.cmake
  DEPENDS CHANGELOG.md LICENSE packaging/linux/lanewarden.6.in packaging/linux/copyright.in
    cmake/DebianFiles.cmake cmake/Changelog.cmake
  VERBATIM)
# The AppStream metainfo software centres list the game by, its releases
# from CHANGELOG.md.
set(metainfo ${deb_files_dir}/org.lanewarden.lanewarden.metainfo.xml)
add_custom_command(OUTPUT ${metainfo}
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_CURRENT_SOURCE_DIR} -DVERSION=${PROJECT_VERSION}
    -DOUT=${metainfo} -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/LinuxMetainfo.cmake
  DEPENDS CHANGELOG.md packaging/linux/org.lanewarden.lanewarden.metainfo.xml.in
    cmake/LinuxMetainfo.cmake cmake/Changelog.cmake
  VERBATIM)
add_custom_target(lanewarden-documents ALL DEPENDS ${deb_files} ${metainfo})
install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${deb_files_dir}/lanewarden.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${deb_files_dir}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${deb_files_dir}/changelog.Debian.gz ${deb_files_dir}/copyright
  DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES packaging/linux/lintian-overrides RENAME lanewarden
  DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides COMPONENT debian EXCLUDE_FROM_ALL)

# --- the package ------------------------------------------------------------------
# The game's component and the Debian files; not LICENSE (component
# licence), whose text the copyright file carries.
set(CPACK_INSTALL_CMAKE_PROJECTS
  "${CMAKE_CURRENT_BINARY_DIR};lanewarden;game;/"
  "${CMAKE_CURRENT_BINARY_DIR};lanewarden;debian;/")
set(CPACK_PACKAGE_NAME lanewarden)
set(CPACK_PACKAGE_VENDOR "LANEWARDEN developers")
set(CPACK_PACKAGE_CONTACT "${LANEWARDEN_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "side-view 2D shooter: guard the base against four squads and a boss")
set(CPACK_PACKAGE_DESCRIPTION [[
LANEWARDEN is an arcade shooter seen from the side. Your ship guards a base
at the left edge of the field against four enemy squads that fly in from
the right in waves growing with your kills, then a boss that patrols and
fires as it goes. Rapid shots, penetrating shots and missiles; ramming an
enemy costs a life, letting one through costs the base.

Played with the keyboard or a game controller, in a window or fullscreen,
with effects and music.]])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Revision 1 of the upstream version: the package has its own changelog
# beside the upstream one, as a package built from an upstream release does.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends from the libraries the executable links (dpkg-shlibdeps), so
# the SDL2 and libspng runtimes come with their real minimum versions.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# Folders as Debian's tools make them, whatever the umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The package holds what the build was configured for: a build for
# /usr/local would put its compiled-in data folder there and the game in
# /usr/bin. cpack stops before packing such a build.
set(CPACK_LANEWARDEN_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_LANEWARDEN_BINDIR "${CMAKE_INSTALL_BINDIR}")
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DebianLayoutCheck.cmake)
include(CPack)
