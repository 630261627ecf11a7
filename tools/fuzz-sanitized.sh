#!/usr/bin/env bash
# Builds the fuzz tests with the address and undefined-behaviour sanitizers in a second build folder
# and runs them: a bounded run then fails on any over-read, over-allocation or undefined behaviour,
# not only on a crash. The build's two bundles are packed there by the sanitized tavik_pack (a leak it
# reports at exit fails the build) and played by the sanitized player (tests_classes_fuzz). Then
# crash cases of the unit and end-to-end tests run there too. Run after ./test.sh (which
# installs what is missing).
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${TAVIK_SANITIZE_BUILD_DIR:-build-sanitize}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVIK_SANITIZE=ON \
      -DTAVIK_WARNINGS_AS_ERRORS="$([ "${CI:-}" = "true" ] && echo ON || echo OFF)"

# Set before the build, which runs the sanitized tools.
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tools/lsan-suppressions.txt:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export MONO_THREADS_SUSPEND=preemptive

# Only the fuzz executables and the test binaries that hold the crash cases: the engine objects they
# link and nothing else.
fuzz_targets=$(cd Tests && find . -type d -name Fuzz -not -path '*/E2E/*' | sed 's|^\./||; s|/|_|g' |
               tr '[:upper:]' '[:lower:]' | sed 's|^|tests_|')
# Only cases whose fault the plain build may pass over (uses after free, mismatched frees, undefined
# behaviour): a crash or a hang fails there already. A test binary costs minutes to build here.
case_targets="tests_runtime_filters_misc tests_e2e"
cmake --build "$build_dir" -j "$(nproc)" --target $fuzz_targets $case_targets

ctest --test-dir "$build_dir" -L fuzz --output-on-failure -j "$(nproc)"
# Text layouts cached at exit, out-of-range line spacing, fonts sorted with the test's own allocator,
# scripts destroying themselves while their level loads, damaged and deep hierarchies, runaway script
# recursion through engine calls and through the script runtime's own calls, also on a thread with a
# small stack (whose overflow exception is raised by rewriting a return address on the stack), script
# threads and finalizers whose uncaught exceptions are being logged while the player exits, scripts
# changing their game object while it is destroyed.
crash_cases='^(TextLayoutTest\..*(AtExit|OutsideTheIntRange).*|(Builtin)?FontTest\..*'
crash_cases+='|HierarchyLoad\..*|ObjectScenarios\.RunawayRecursionThroughTheEngineEndsInAnExceptionInTheScript'
crash_cases+='|RunawayScriptRecursion\..*|RunawayLibraryRecursion\..*|RunawayThreadRecursion\..*'
crash_cases+='|ThreadExceptionsAtExit\..*|DyingObjects\..*)$'
# Several end their process on purpose with the engine still up (death tests, the player), which
# leaves its objects to the end of the process: these runs look for every finding but leaks.
ASAN_OPTIONS=abort_on_error=1:detect_leaks=0 \
  ctest --test-dir "$build_dir" -R "$crash_cases" --output-on-failure -j "$(nproc)"
