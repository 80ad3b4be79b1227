# The players' readme of every package: one text (packaging/README.txt.in)
# with the version, and what differs per package, how to start the game and
# what must be beside it, from packaging/readme/PACKAGE.txt:
#   windows          the Windows folder, zipped and installed (CR LF)
#   linux            the portable Linux folder (scripts/build/portable.sh)
#   linux-installed  the installed game: `cmake --install` and the .deb
#   web              the browser's folder and zip
#
# Included: lanewarden_readme(PACKAGE VERSION OUTPUT) writes OUTPUT at
# configure time. As a script:
#   cmake -DVERSION=X.Y.Z -DPLATFORM=PACKAGE -DOUT=FILE -P cmake/PlayersReadme.cmake
function(lanewarden_readme package version output)
  set(packaging "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../packaging")
  set(snippet "${packaging}/readme/${package}.txt")
  if(NOT EXISTS "${snippet}")
    message(FATAL_ERROR "no readme for the package '${package}' (no ${snippet})")
  endif()
  # configure_file watches its template; the snippet is read here.
  if(NOT CMAKE_SCRIPT_MODE_FILE)
    set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${snippet}")
  endif()
  file(READ "${snippet}" LANEWARDEN_README_START)
  string(STRIP "${LANEWARDEN_README_START}" LANEWARDEN_README_START)
  set(PROJECT_VERSION "${version}")
  # Windows' own line ends; NEWLINE_STYLE ends the template's lines, not
  # those of what is put in.
  set(newlines UNIX)
  if(package STREQUAL "windows")
    set(newlines WIN32)
    string(REPLACE "\n" "\r\n" LANEWARDEN_README_START "${LANEWARDEN_README_START}")
  endif()
  configure_file("${packaging}/README.txt.in" "${output}" @ONLY NEWLINE_STYLE ${newlines})
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  if(NOT VERSION OR NOT PLATFORM OR NOT OUT)
    message(FATAL_ERROR "usage: cmake -DVERSION=X.Y.Z -DPLATFORM=PACKAGE -DOUT=FILE -P ${CMAKE_CURRENT_LIST_FILE}")
  endif()
  lanewarden_readme(${PLATFORM} ${VERSION} "${OUT}")
  return()
endif()

# Every package's readme, in the build folder whatever it builds: the
# Windows folder and the browser's take theirs from here, the Linux install
# its own, and the tests check them all (tests/packages).
set(LANEWARDEN_README_DIR "${PROJECT_BINARY_DIR}/readme")
foreach(package windows linux linux-installed web)
  lanewarden_readme(${package} ${PROJECT_VERSION} "${LANEWARDEN_README_DIR}/${package}/README.txt")
endforeach()
