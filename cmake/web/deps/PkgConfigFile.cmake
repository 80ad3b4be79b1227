# Writes and installs NAME.pc for a library built into CMAKE_INSTALL_PREFIX,
# its version read from the #defines PREFIX_MAJOR_VERSION,
# PREFIX_MINOR_VERSION and PREFIX_PATCHLEVEL of HEADER.
function(install_pkg_config_file name header prefix description libs requires cflags)
  file(READ "${header}" text)
  set(version "")
  foreach(part MAJOR_VERSION MINOR_VERSION PATCHLEVEL)
    if(NOT text MATCHES "${prefix}_${part} +([0-9]+)")
      message(FATAL_ERROR "no ${prefix}_${part} in ${header}")
    endif()
    list(APPEND version ${CMAKE_MATCH_1})
  endforeach()
  list(JOIN version "." version)
  file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/${name}.pc" "prefix=${CMAKE_INSTALL_PREFIX}
includedir=\${prefix}/include
libdir=\${prefix}/lib

Name: ${name}
Description: ${description}
Version: ${version}
Requires: ${requires}
Libs: -L\${libdir} ${libs}
Cflags: ${cflags}
")
  install(FILES "${CMAKE_CURRENT_BINARY_DIR}/${name}.pc" DESTINATION lib/pkgconfig)
endfunction()
