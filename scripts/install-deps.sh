#!/usr/bin/env bash
# Installs the Debian 12 packages that Nubo needs and this machine lacks:
#   scripts/install-deps.sh build   to build and run the program
#   scripts/install-deps.sh test    besides, for the tests, the Debian package and the benchmarks
# When every package is there it runs neither apt nor sudo. Otherwise it installs the missing
# ones as root, or through sudo where sudo may run (without a password, or asking for it at a
# terminal); where it may not, it names them and the command that installs them, and fails.
set -euo pipefail

# Real package names only: dpkg never reports a virtual name (one that other packages
# provide) as installed, so every call would try to install it again.
build_packages=(
  build-essential make cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
  libxcb1-dev libjpeg62-turbo-dev libsndfile1-dev libpulse-dev libcanberra-dev
  # the beep
  libcanberra-pulse sound-theme-freedesktop
)
test_packages=(
  clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev valgrind
  # X servers, window managers and tray hosts; x11-apps brings xwd, and xclock and xload
  # for the benchmarks
  xvfb x11-apps x11-utils xdotool wmctrl trayer openbox xfwm4 icewm fluxbox
  # a Wayland compositor (with and without Xwayland) and its clients
  sway xwayland qt6-wayland grim wtype
  # buses, power and notifications
  dbus libglib2.0-bin python3 python3-dbusmock python3-gi upower umockdev gir1.2-umockdev-1.0
  # sound servers and sound tools
  pulseaudio pulseaudio-utils pipewire pipewire-pulse wireplumber sox espeak-ng
  # pictures, files, clocks and processes
  imagemagick libjpeg-turbo-progs desktop-file-utils xdg-user-dirs faketime procps util-linux
  # the Debian package's dependency step: cpack runs file and dpkg-shlibdeps
  file dpkg-dev
  # the benchmarks' other peers
  dclock xwallpaper feh hsetroot time conky-std
)

case ${1:-build} in
  build) packages=("${build_packages[@]}") ;;
  test) packages=("${build_packages[@]}" "${test_packages[@]}") ;;
  *)
    echo "usage: $0 [build|test]" >&2
    exit 64
    ;;
esac

# Sets `missing` to the packages that dpkg does not report installed.
find_missing() {
  local -A installed=()
  local line package
  while read -r line; do
    [[ $line =~ ^([^ ]+)\ [a-z]+\ ok\ installed$ ]] && installed[${BASH_REMATCH[1]}]=1
  done < <(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)
  missing=()
  for package in "${packages[@]}"; do
    [ -n "${installed[$package]:-}" ] || missing+=("$package")
  done
}

# cannot_install REASON: names the missing packages and the command that installs them, and fails.
cannot_install() {
  local sudo=""
  command -v sudo >/dev/null && sudo="sudo "
  echo "${0##*/}: $1" >&2
  echo "${0##*/}: missing Debian packages: ${missing[*]}" >&2
  echo "Install them as root, then run this again:" >&2
  echo "  ${sudo}apt-get install --no-install-recommends ${missing[*]}" >&2
  exit 1
}

find_missing
[ ${#missing[@]} -eq 0 ] && exit 0

export DEBIAN_FRONTEND=noninteractive
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif ! command -v sudo >/dev/null; then
  cannot_install "not root, and there is no sudo"
elif sudo -n true 2>/dev/null || [ -t 0 ]; then
  as_root=(sudo DEBIAN_FRONTEND=noninteractive)
else
  cannot_install "not root, and sudo asks for a password that no one is here to type"
fi
# A lock timeout, so that an install running beside this one makes it wait rather than fail.
apt=("${as_root[@]}" apt-get -o DPkg::Lock::Timeout=600)
"${apt[@]}" update -qq || cannot_install "apt-get update failed"
"${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}" || cannot_install "apt-get install failed"

find_missing
if [ ${#missing[@]} -ne 0 ]; then
  echo "${0##*/}: after apt-get, dpkg still does not report installed: ${missing[*]}" >&2
  echo "(a virtual name? list the package that provides it)" >&2
  exit 1
fi
