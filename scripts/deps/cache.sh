# Sourced by the scripts that build libraries into the dependency cache
# outside the clone (build/web.sh, build/windows.sh, deps/sdl2-mixer.sh).
# A library's stamp names its version and a hash of its recipe (its build
# files, options and compiler), so changing any of them rebuilds it once,
# and a library built for another recipe is never taken for it.

# recipe_key FILE...: twelve hex digits of the files' hash; a process
# substitution such as <(echo "$flags") counts as a file.
recipe_key() {
  cat "$@" | sha256sum | cut -c1-12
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
