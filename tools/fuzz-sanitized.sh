#!/usr/bin/env bash
# Builds the fuzz tests with the address and undefined-behaviour sanitizers in a second build folder
# and runs them: a bounded run then fails on any over-read, over-allocation or undefined behaviour,
# not only on a crash. Run after ./test.sh (which installs what is missing).
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${TAVIK_SANITIZE_BUILD_DIR:-build-sanitize}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVIK_SANITIZE=ON \
      -DTAVIK_WARNINGS_AS_ERRORS="$([ "${CI:-}" = "true" ] && echo ON || echo OFF)"
# Only the fuzz executables: the engine objects they link and nothing else.
fuzz_targets=$(cd Tests && find . -type d -name Fuzz -not -path '*/E2E/*' | sed 's|^\./||; s|/|_|g' |
               tr '[:upper:]' '[:lower:]' | sed 's|^|tests_|')
cmake --build "$build_dir" -j "$(nproc)" --target $fuzz_targets

export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tools/lsan-suppressions.txt:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir "$build_dir" -L fuzz --output-on-failure -j "$(nproc)"
