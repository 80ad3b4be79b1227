#!/usr/bin/env bash
# Installs what is missing, builds LANEWARDEN and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DLANEWARDEN_TESTS=OFF
cmake --build build -j"$(nproc)" --target lanewarden
exec ./build/lanewarden
