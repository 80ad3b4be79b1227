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

execute_process(COMMAND ${MAKENSIS} -V2 -NOCD
    -DSTAGE=${stage}/LANEWARDEN -DOUT=${dist}/lanewarden-setup.exe
    -DABOUT=${ABOUT} -DICON=${ICON}
    ${NSI}
  COMMAND_ERROR_IS_FATAL ANY)
