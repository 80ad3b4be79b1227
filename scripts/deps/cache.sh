# Sourced by the scripts that build libraries into the dependency cache
# outside the clone (build/web.sh, build/windows.sh, deps/sdl2-mixer.sh,
# deps/portable-sdl2.sh) and by the package builds (build/deb.sh,
# build/portable.sh). A library's stamp names its version and a hash of its
# recipe (its build files, options and compiler, and this file), so
# changing any of them rebuilds it once, and a library built for another
# recipe is never taken for it.
#
# Sourcing it also sets the compilers' flags (CFLAGS, CXXFLAGS, which CMake
# reads when it first configures a build folder) so that what is built
# holds neither the dependency folder's path nor the clone's: __FILE__ in
# SDL's messages and the paths in debug information name them
# /lanewarden-deps and . instead. The same commit then gives the same bytes
# whatever the clone's folder, HOME or LANEWARDEN_DEPS_DIR.

# reproducible_flags: the -ffile-prefix-map flags for the dependency
# folder and the clone, each as given and as its real path. A path with a
# space or a ' is quoted: the build runs its compile lines through the
# shell. A path with a character make or the shell would read in quotes
# ($ ` " \), or an = (the flag's own separator), cannot be given so and is
# left out.
reproducible_flags() {
  local deps clone path flags=""
  deps=${LANEWARDEN_DEPS_DIR:-$HOME/.cache/lanewarden-deps}
  clone=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
  map() {
    [[ $1 != *[\$\`\"\\=]* && $flags != *"-ffile-prefix-map=$1="* ]] || return 0
    if [[ $1 == *[\ \']* ]]; then
      flags+=" \"-ffile-prefix-map=$1=$2\""
    else
      flags+=" -ffile-prefix-map=$1=$2"
    fi
  }
  # The compilers take the last map that matches: the dependency folder's
  # come last, for a dependency folder inside the clone.
  for path in "$clone" "$(realpath -m "$clone")"; do
    map "$path" .
  done
  for path in "$deps" "$(realpath -m "$deps")"; do
    map "$path" /lanewarden-deps
  done
  echo "${flags# }"
}
# Once, however often the file is sourced.
if [[ " ${CFLAGS:-} " != *" $(reproducible_flags) "* ]]; then
  CFLAGS="${CFLAGS:+$CFLAGS }$(reproducible_flags)"
  CXXFLAGS="${CXXFLAGS:+$CXXFLAGS }$(reproducible_flags)"
  export CFLAGS CXXFLAGS
fi

# recipe_key FILE...: twelve hex digits of the files' hash (and this
# file's); a process substitution such as <(echo "$flags") counts as a file.
recipe_key() {
  cat "$@" "${BASH_SOURCE[0]}" | sha256sum | cut -c1-12
}

# stamp_fresh STAMP [NEEDED...]: true when STAMP is there and none of the
# libraries it needs was rebuilt after it. NEEDED is the path of a needed
# library's stamps without their version part (STAMP_DIR/NAME).
stamp_fresh() {
  local stamp=$1 needed
  shift
  [[ -f $stamp ]] || return 1
  for needed in "$@"; do
    # shellcheck disable=SC2012
    [[ $(ls -t "$needed"-* "$stamp" 2>/dev/null | head -1) == "$stamp" ]] || return 1
  done
}

# stamp_built STAMP: STAMP replaces the stamps of the library's other
# versions and recipes (STAMP is STAMP_DIR/NAME-VERSION...; NAME has no "-").
stamp_built() {
  local name=${1##*/}
  rm -f "${1%/*}/${name%%-*}"-*
  touch "$1"
}
