#!/usr/bin/env bash
# Shared set-up of run.sh and test.sh: install what is missing, configure and build.
set -euo pipefail
cd "$(dirname "$0")/.."

./tools/install-deps.sh

build_dir=${TAVIK_BUILD_DIR:-build}
warnings_as_errors=OFF
[ "${CI:-}" = "true" ] && warnings_as_errors=ON
# CMake names the build folder by its absolute path; it is named as given, so that the output is the
# same wherever the folder lies.
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVIK_WARNINGS_AS_ERRORS=$warnings_as_errors |
  sed -u "s|^-- Build files have been written to: .*|-- Build files have been written to: $build_dir|"
cmake --build "$build_dir" -j "$(nproc)"
