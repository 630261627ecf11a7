#!/usr/bin/env bash
# Installs what is missing, builds, and runs the player on the game's bundle (or, with --sample as the
# first argument, on the sample bundle): in a window when a display is available, otherwise headless for
# a bounded number of frames. Further arguments go to the player. It builds only what it runs: the
# player, the tools that make the bundles, and both bundles (test.sh builds the rest).
set -euo pipefail
cd "$(dirname "$0")"
./tools/build.sh tavik_player tavik_pack tavik_fontbuild tavik_default_bundle tavik_game_bundle tavik_walkthrough_sounds

build_dir=${TAVIK_BUILD_DIR:-build}
bundle="$build_dir/game-bundle"
if [ "${1:-}" = "--sample" ]; then
  bundle="$build_dir/bundle"
  shift
fi
export MONO_THREADS_SUSPEND=preemptive
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$build_dir/tavik_player" --bundle "$bundle" "$@"
else
  echo "No display: running headless for 300 frames."
  exec "$build_dir/tavik_player" --bundle "$bundle" --headless --frames 300 "$@"
fi
