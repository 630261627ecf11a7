#!/usr/bin/env bash
# Installs the Debian packages the build, the player and the tests need, skipping those already present.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config python3
  libmono-2.0-dev mono-mcs
  libgles1 libgles-dev libegl-dev libegl-mesa0 libgl1-mesa-dri libsdl2-dev xvfb xauth
  libopenal-dev libvorbis-dev libogg-dev libbullet-dev liblzma-dev xz-utils lzma-dev
  libcurl4-openssl-dev libpng-dev libjpeg62-turbo-dev zlib1g-dev libfreetype-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  libsquish-dev  # reference DXT coder for the graphics tests and benchmark only; never linked into the player
  python3-pil    # second source of PNG and JPEG fixtures for the image decoder tests
)
if [ "${TAVIK_WITH_BENCH_DEPS:-0}" = 1 ]; then
  packages+=(libglm-dev libmeshoptimizer-dev)
  packages+=(libimgui-dev)  # the GUI drawing benchmarks' peer
  packages+=(libmono-system-numerics4.0-cil)  # System.Numerics, the managed math benchmark's peer
fi

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
