# cmake -DBUILD=... -DMAKENSIS=... -DNSI=... -DICON=... -DABOUT=... -P WindowsPackages.cmake
# Installs the Windows build into a fresh folder and packs it as
# dist/lanewarden-windows.zip and dist/lanewarden-setup.exe.
set(stage ${BUILD}/stage)
set(dist ${BUILD}/dist)
file(REMOVE_RECURSE ${stage} ${dist})
file(MAKE_DIRECTORY ${dist})

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${stage}/LANEWARDEN --strip
  COMMAND_ERROR_IS_FATAL ANY)

# One date on every file, so the same build gives the same zip.
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${dist}/lanewarden-windows.zip --format=zip
    --mtime=2026-01-01 LANEWARDEN
  WORKING_DIRECTORY ${stage}
  COMMAND_ERROR_IS_FATAL ANY)

# What the installer writes, listed from the folder installed above: it
# writes exactly these files and folders, and its uninstaller removes exactly
# these, so whatever else the player keeps in that folder stays.
# LANEWARDEN_FILES and LANEWARDEN_FOLDERS (inner folders first) call the
# macro they are given with each path, as Windows writes it.
file(GLOB_RECURSE staged RELATIVE ${stage}/LANEWARDEN LIST_DIRECTORIES true ${stage}/LANEWARDEN/*)
list(SORT staged)
set(files "")
set(folders "")
foreach(path ${staged})
  # Nothing NSIS would read as a variable or an end of string.
  if(NOT path MATCHES "^[A-Za-z0-9._/ -]+$")
    message(FATAL_ERROR "the installer cannot name ${path}")
  endif()
  string(REPLACE "/" "\\" windows_path "${path}")
  if(IS_DIRECTORY ${stage}/LANEWARDEN/${path})
    string(PREPEND folders "  !insertmacro \${DO} \"${windows_path}\"\n")
  else()
    string(APPEND files "  !insertmacro \${DO} \"${windows_path}\"\n")
  endif()
endforeach()
file(WRITE ${BUILD}/installed-files.nsh
  "; Made by cmake/WindowsPackages.cmake from the folder the build installs.\n"
  "!macro LANEWARDEN_FILES DO\n${files}!macroend\n"
  "!macro LANEWARDEN_FOLDERS DO\n${folders}!macroend\n")

execute_process(COMMAND ${MAKENSIS} -V2 -NOCD
    -DSTAGE=${stage}/LANEWARDEN -DOUT=${dist}/lanewarden-setup.exe
    -DABOUT=${ABOUT} -DICON=${ICON} -DFILES=${BUILD}/installed-files.nsh
    ${NSI}
  COMMAND_ERROR_IS_FATAL ANY)
