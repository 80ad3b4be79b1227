# The players' readme of every package: one text (packaging/README.txt.in)
# with the project's version, and what differs per package, how to start
# the game and what must be beside it, from packaging/readme/PACKAGE.txt.
#
# lanewarden_readme(PACKAGE OUTPUT [NEWLINE_STYLE UNIX|WIN32]) writes
# OUTPUT at configure time.
function(lanewarden_readme package output)
  cmake_parse_arguments(PARSE_ARGV 2 readme "" "NEWLINE_STYLE" "")
  if(NOT readme_NEWLINE_STYLE)
    set(readme_NEWLINE_STYLE UNIX)
  endif()
  set(snippet "${PROJECT_SOURCE_DIR}/packaging/readme/${package}.txt")
  # configure_file watches its template; the snippet is read here.
  set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${snippet}")
  file(READ "${snippet}" LANEWARDEN_README_START)
  string(STRIP "${LANEWARDEN_README_START}" LANEWARDEN_README_START)
  # NEWLINE_STYLE ends the template's lines, not those of what is put in.
  if(readme_NEWLINE_STYLE STREQUAL "WIN32")
    string(REPLACE "\n" "\r\n" LANEWARDEN_README_START "${LANEWARDEN_README_START}")
  endif()
  configure_file("${PROJECT_SOURCE_DIR}/packaging/README.txt.in" "${output}"
    @ONLY NEWLINE_STYLE ${readme_NEWLINE_STYLE})
endfunction()

# Every package's readme, in the build folder whatever it builds: the
# Windows folder and the browser's take theirs from here, the Linux install
# its own, and scripts/test.sh checks them all (tests/packaging).
set(LANEWARDEN_README_DIR "${PROJECT_BINARY_DIR}/readme")
lanewarden_readme(windows "${LANEWARDEN_README_DIR}/windows/README.txt" NEWLINE_STYLE WIN32)
lanewarden_readme(linux "${LANEWARDEN_README_DIR}/linux/README")
lanewarden_readme(linux-portable "${LANEWARDEN_README_DIR}/linux-portable/README")
lanewarden_readme(web "${LANEWARDEN_README_DIR}/web/README.txt")
