#!/usr/bin/env bash
# Runs a command with a home of its own: HOME, the XDG folders and a
# runtime folder in a fresh temporary folder, removed afterwards. What the
# programs a test starts keep in a home (browsers' profiles and crash
# reports, Mesa's shader cache, a sound server's client files, Wine's menu
# entries) never lands in the tester's. The dependency folder stays where
# the tester's home has it.
#
#   scripts/test/in-test-home.sh COMMAND...
set -euo pipefail
export LANEWARDEN_DEPS_DIR=${LANEWARDEN_DEPS_DIR:-$HOME/.cache/lanewarden-deps}
home=$(mktemp -d /tmp/lanewarden-home.XXXXXX)
trap 'rm -rf "$home"' EXIT
mkdir -m 700 "$home/run"
status=0
HOME=$home XDG_CONFIG_HOME=$home/.config XDG_CACHE_HOME=$home/.cache XDG_DATA_HOME=$home/.local/share \
  XDG_RUNTIME_DIR=$home/run "$@" || status=$?
exit "$status"
