#!/usr/bin/env bash
# Installs what is missing, builds everything (tests and benchmarks too), then runs every default test (unit, e2e, fuzz; benchmarks are
# run with: ctest --test-dir build -L bench).
set -euo pipefail
cd "$(dirname "$0")"
./tools/build.sh

build_dir=${TAVIK_BUILD_DIR:-build}
export MONO_THREADS_SUSPEND=preemptive
[ "${CI:-}" = "true" ] && export MONO_DEBUG=no-gdb-backtrace
# CTest names the build folder by its absolute path; it is named as given (see tools/build.sh).
ctest --test-dir "$build_dir" -LE bench --output-on-failure -j "$(nproc)" "$@" |
  sed -u -e "s|^Test project .*|Test project $build_dir|" \
         -e "s|^Internal ctest changing into directory: .*|Internal ctest changing into directory: $build_dir|"
