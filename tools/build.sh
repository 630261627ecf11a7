#!/usr/bin/env bash
# Shared set-up of run.sh and test.sh: install what is missing, configure and build.
set -euo pipefail
cd "$(dirname "$0")/.."

./tools/install-deps.sh

build_dir=${TAVIK_BUILD_DIR:-build}
warnings_as_errors=OFF
[ "${CI:-}" = "true" ] && warnings_as_errors=ON
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVIK_WARNINGS_AS_ERRORS=$warnings_as_errors
cmake --build "$build_dir" -j "$(nproc)"
