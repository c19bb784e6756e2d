#!/usr/bin/env bash
# Installs what Nubo needs on Debian 12: "build" for the program, "test" adds the test and benchmark tools.
set -euo pipefail
what=${1:-build}

build_pkgs=(
  build-essential make cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6svg6-dev libgl-dev
  libxcb1-dev libjpeg62-turbo-dev libsndfile1-dev libpulse-dev libcanberra-dev
  libcanberra-pulse sound-theme-freedesktop
)
test_pkgs=(
  clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev
  xvfb x11-apps x11-utils xdotool trayer dclock openbox wmctrl
  dbus libglib2.0-bin python3 python3-dbusmock
  pulseaudio pulseaudio-utils sox espeak-ng imagemagick procps
  libjpeg-turbo-progs desktop-file-utils dpkg-dev util-linux
  faketime valgrind conky-std
)

pkgs=("${build_pkgs[@]}")
[ "$what" = test ] && pkgs+=("${test_pkgs[@]}")

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
