#!/usr/bin/env bash
# Installs the Debian packages the build needs, when any is missing.
# As root it runs apt-get directly; otherwise through sudo, and says so first.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libasound2-dev libepoxy-dev libgl1-mesa-dri
  libglm-dev libsqlite3-dev nlohmann-json3-dev libcli11-dev libstb-dev libcurl4-openssl-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core
)
# Optional extras, any of them: --with-test-display for the window tests, --with-bench-peer for
# bench/window_fps.sh (the peer game it measures against, and what the script itself uses). The
# build and the tests never need the peer game.
for option in "$@"; do
  case "$option" in
    --with-test-display)
      # The virtual display for the window tests; the install test checks the desktop entry.
      packages+=(xvfb xauth desktop-file-utils) ;;
    --with-bench-peer)
      packages+=(neverball xvfb time util-linux) ;;
    *) echo "install-deps.sh: unknown option \"$option\" (--with-test-display, --with-bench-peer)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing missing packages: ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
else
  echo "Not root: using sudo for apt-get."
  sudo apt-get update -qq
  sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi
