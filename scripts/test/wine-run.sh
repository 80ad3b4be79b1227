#!/bin/sh
# Runs a cross-built Windows program under Wine, the way ctest starts the
# Windows tests: Wine's own messages off (and its menu builder, which writes
# into the home), and the compiler's runtime DLLs
# (libstdc++, libgcc, winpthread) found where Debian's mingw-w64 keeps them,
# since only the game itself is linked statically.
WINEDEBUG=${WINEDEBUG:--all}
WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}
runtime="Z:$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)");Z:/usr/x86_64-w64-mingw32/lib"
WINEPATH="$runtime${WINEPATH:+;$WINEPATH}"
export WINEDEBUG WINEDLLOVERRIDES WINEPATH
exec wine "$@"
