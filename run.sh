#!/usr/bin/env bash
# Installs what is missing, builds, and runs the player on the default bundle: in a window when a
# display is available, otherwise headless for a bounded number of frames.
set -euo pipefail
cd "$(dirname "$0")"
./tools/build.sh

build_dir=${TAVIK_BUILD_DIR:-build}
export MONO_THREADS_SUSPEND=preemptive
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$build_dir/tavik_player" --bundle "$build_dir/bundle" "$@"
else
  echo "No display: running headless for 300 frames."
  exec "$build_dir/tavik_player" --bundle "$build_dir/bundle" --headless --frames 300 "$@"
fi
