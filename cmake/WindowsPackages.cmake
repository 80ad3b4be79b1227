# cmake -DBUILD=... -DSOURCE_DIR=... -DMAKENSIS=... -DNSI=... -DICON=... -DABOUT=... -P WindowsPackages.cmake
# Installs the Windows build into a fresh folder and packs it as
# dist/lanewarden-windows.zip and dist/lanewarden-setup.exe.
set(stage ${BUILD}/stage)
set(dist ${BUILD}/dist)
file(REMOVE_RECURSE ${stage} ${dist})
file(MAKE_DIRECTORY ${dist})

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${stage}/LANEWARDEN --strip
  COMMAND_ERROR_IS_FATAL ANY)

# One date on every file (the release's, SOURCE_DATE_EPOCH, else a fixed
# one), in the zip and in the installer, which keeps each file's time; the
# zip in sorted order with plain modes and no owner
# (scripts/build/zip-folder.py): the same commit gives the same zip and
# installer, whoever builds it and wherever.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(epoch "$ENV{SOURCE_DATE_EPOCH}")
else()
  set(epoch 1767225600)
endif()
file(GLOB_RECURSE staged_files LIST_DIRECTORIES true ${stage}/LANEWARDEN/*)
execute_process(COMMAND touch -h -d @${epoch} ${stage}/LANEWARDEN ${staged_files} COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND python3 ${SOURCE_DIR}/scripts/build/zip-folder.py ${stage} LANEWARDEN
    ${dist}/lanewarden-windows.zip ${epoch}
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
