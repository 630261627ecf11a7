#!/usr/bin/env bash
# Shared set-up of run.sh and test.sh: install what is missing, configure and build the targets given
# (everything without arguments). The package check and the configure step run once per build folder;
# later builds only ask ninja, which re-runs CMake itself when a CMakeLists.txt changes.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${TAVIK_BUILD_DIR:-build}
mkdir -p "$build_dir"
deps_stamp="$build_dir/.packages-checked"
if [ ! -f "$deps_stamp" ] || [ tools/install-deps.sh -nt "$deps_stamp" ]; then
  ./tools/install-deps.sh
  touch "$deps_stamp"
fi

warnings_as_errors=OFF
[ "${CI:-}" = "true" ] && warnings_as_errors=ON
if [ ! -f "$build_dir/build.ninja" ] ||
   ! grep -qx "TAVIK_WARNINGS_AS_ERRORS:BOOL=$warnings_as_errors" "$build_dir/CMakeCache.txt" 2>/dev/null; then
  # CMake names the build folder by its absolute path; it is named as given, so that the output is the
  # same wherever the folder lies.
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVIK_WARNINGS_AS_ERRORS=$warnings_as_errors |
    sed -u "s|^-- Build files have been written to: .*|-- Build files have been written to: $build_dir|"
fi
targets=()
for target in "$@"; do
  targets+=(--target "$target")
done
cmake --build "$build_dir" -j "$(nproc)" "${targets[@]}"
