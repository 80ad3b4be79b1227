# The Windows game: an executable with the game's icon that needs nothing but
# SDL2.dll, SDL2_image.dll and SDL2_mixer.dll beside it, one folder to install, and from it
# a zip and an installer (`cmake --build BUILD --target windows-packages`
# leaves both in BUILD/dist).

# The icon, drawn at the sizes Explorer, the taskbar and the title bar use.
find_program(LANEWARDEN_CONVERT convert REQUIRED)
set(LANEWARDEN_ICO ${CMAKE_CURRENT_BINARY_DIR}/lanewarden.ico)
add_custom_command(OUTPUT ${LANEWARDEN_ICO}
  COMMAND ${LANEWARDEN_CONVERT} ${CMAKE_CURRENT_SOURCE_DIR}/packaging/lanewarden.png
    -define icon:auto-resize=256,64,48,32,16 ${LANEWARDEN_ICO}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/packaging/lanewarden.png
  VERBATIM)
configure_file(packaging/windows/lanewarden.rc.in ${CMAKE_CURRENT_BINARY_DIR}/lanewarden.rc @ONLY)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/lanewarden.rc PROPERTIES
  OBJECT_DEPENDS ${LANEWARDEN_ICO})
target_sources(lanewarden PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/lanewarden.rc ${LANEWARDEN_ICO})
# A window program (no console), with the compiler's own runtime linked in.
set_target_properties(lanewarden PROPERTIES WIN32_EXECUTABLE ON)
target_link_options(lanewarden PRIVATE -static)

# The three DLLs, by name: CMake cannot work out runtime dependencies when
# cross-compiling.
foreach(dll SDL2 SDL2_image SDL2_mixer)
  find_file(LANEWARDEN_${dll}_DLL ${dll}.dll
    PATHS ${SDL2_PREFIX}/bin ${SDL2_IMAGE_PREFIX}/bin ${SDL2_MIXER_PREFIX}/bin
    NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  list(APPEND LANEWARDEN_DLLS ${LANEWARDEN_${dll}_DLL})
endforeach()

# Copied beside the built programs too, so the game and the SDL kit tests
# start from the build folder.
add_custom_target(windows-dlls
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${LANEWARDEN_DLLS} ${CMAKE_CURRENT_BINARY_DIR}
  VERBATIM)
add_dependencies(lanewarden windows-dlls)
foreach(tests lanewarden_sdl_tests lanewarden_sound_files_tests lanewarden_sound_kit_tests)
  if(TARGET ${tests})
    add_dependencies(${tests} windows-dlls)
  endif()
endforeach()

# One folder: the game, its DLLs, its pictures and sounds beside it and a
# readme.
install(TARGETS lanewarden RUNTIME DESTINATION .)
install(FILES ${LANEWARDEN_DLLS} ${LANEWARDEN_README_DIR}/windows/README.txt DESTINATION .)
# The licence, as a text file Notepad opens, and the notices of what the
# folder carries (the DLLs, the compiler's runtime).
configure_file(LICENSE ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt @ONLY NEWLINE_STYLE WIN32)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt THIRD-PARTY.md DESTINATION .)
# Each data folder with the mark the game knows it by
# (src/platform/sdl/core/SdlDataFolder.h).
install(DIRECTORY img/ DESTINATION img FILES_MATCHING PATTERN "*.png" PATTERN "lanewarden-*.txt")
install(DIRECTORY sound/ DESTINATION sound FILES_MATCHING PATTERN "*.wav" PATTERN "*.ogg"
  PATTERN "lanewarden-*.txt")
# `cmake --install --strip` (the packages) strips the DLLs as it does the game.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(dll SDL2.dll SDL2_image.dll SDL2_mixer.dll)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded \"\${CMAKE_INSTALL_PREFIX}/\${dll}\"
        COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()
")

# The zip holds the folder LANEWARDEN; the installer puts its contents in
# Program Files, and says what it is from the project's version, makers
# and terms, in a UTF-8 file (makensis reads -D values in the locale's
# encoding: in the C locale the copyright sign stops it).
find_program(LANEWARDEN_MAKENSIS makensis REQUIRED)
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/about.nsh CONTENT [[
!define VERSION "@PROJECT_VERSION@"
!define AUTHORS "@LANEWARDEN_AUTHORS@"
!define COPYRIGHT "@LANEWARDEN_COPYRIGHT@"
]] @ONLY)
add_custom_target(windows-packages
  COMMAND ${CMAKE_COMMAND}
    -DBUILD=${CMAKE_CURRENT_BINARY_DIR}
    -DMAKENSIS=${LANEWARDEN_MAKENSIS}
    -DNSI=${CMAKE_CURRENT_SOURCE_DIR}/packaging/windows/installer.nsi
    -DSOURCE_DIR=${CMAKE_CURRENT_SOURCE_DIR}
    -DICON=${LANEWARDEN_ICO}
    -DABOUT=${CMAKE_CURRENT_BINARY_DIR}/about.nsh
    -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/WindowsPackages.cmake
  DEPENDS lanewarden
  VERBATIM)

# The zip and the installer played under Wine (scripts/test-windows.sh runs
# them after building the packages), each in folders named in other
# scripts, once in US English and once in Japanese (Windows code page 932).
if(LANEWARDEN_TESTS)
  # The built game's file properties: its icon, and the project's version.
  add_test(NAME exe_version
    COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/tests/packages/windows/exe_resources.py
      $<TARGET_FILE:lanewarden> ${PROJECT_VERSION})
  foreach(package zip installer)
    foreach(locale C.UTF-8 ja_JP.UTF-8)
      set(name package_${package})
      if(locale STREQUAL "ja_JP.UTF-8")
        set(name ${name}_japanese)
      endif()
      add_test(NAME ${name}
        COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/packages/windows/package_smoke.sh ${package}
          ${CMAKE_CURRENT_BINARY_DIR}/dist ${CMAKE_CURRENT_SOURCE_DIR}/img ${locale})
      set_tests_properties(${name} PROPERTIES RESOURCE_LOCK display TIMEOUT 900)
    endforeach()
  endforeach()

  # The letter keys on German and French keyboards, on an X server of the
  # test's own.
  add_test(NAME layout_keys
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/packages/windows/layout_keys.sh $<TARGET_FILE:lanewarden>
      ${CMAKE_CURRENT_SOURCE_DIR})
  # Its own X server, but the Wine of the others: their windows share one
  # Windows desktop, and one of another test would take the keyboard.
  set_tests_properties(layout_keys PROPERTIES RESOURCE_LOCK display TIMEOUT 600)

  # The same games, frame by frame, as on Linux: against the native replay
  # tool (scripts/test-windows.sh builds it and names it here).
  set(LANEWARDEN_NATIVE_REPLAY "" CACHE FILEPATH
    "The native lanewarden-replay, to check that the Windows build plays alike")
  if(LANEWARDEN_NATIVE_REPLAY)
    add_test(NAME replay_matches_linux
      COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/tools/replay_matches.sh
        --crlf --name Windows ${LANEWARDEN_NATIVE_REPLAY} ${CMAKE_CURRENT_SOURCE_DIR}/img
        ${CMAKE_CURRENT_SOURCE_DIR}/scripts/test/wine-run.sh $<TARGET_FILE:lanewarden-replay>)
  endif()
endif()
