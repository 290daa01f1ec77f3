#!/usr/bin/env bash
# Installs what building, running and testing Kelmor needs on Debian 12, when it is missing;
# with --fuzz also what scripts/fuzz.sh needs.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    clustalo
    xvfb xauth
    python3 python3-numpy python3-scipy
    gemmi-dev tao-pegtl-dev zlib1g-dev
    libopenblas-openmp-dev
    libopenmpi-dev openmpi-bin
    pybind11-dev python3-dev python3-pytest python3-pandas
)
if [ "${1:-}" = --fuzz ]; then
    packages+=(clang-14 libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
