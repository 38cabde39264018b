#!/usr/bin/env bash
# Installs the Debian 12 packages needed to build, test and benchmark Orvantis.
# Idempotent: only missing packages are installed, and the package lists are
# refreshed only when something has to be installed.
set -euo pipefail

PKGS=(
  # build
  cmake g++ make pkg-config ninja-build
  qtbase5-dev qtbase5-dev-tools libqt5sql5-sqlite libqt5opengl5-dev
  qtmultimedia5-dev libqt5multimedia5-plugins libqt5svg5-dev
  qttools5-dev qttools5-dev-tools
  libavformat-dev libavcodec-dev libavfilter-dev libavutil-dev
  libswresample-dev libswscale-dev
  # fonts made at build time
  python3 python3-fonttools fonts-noto-core fonts-dejavu-core fonts-dejavu-extra
  # test services and tools
  xvfb xauth libgl1-mesa-dri x11-utils imagemagick
  pulseaudio pulseaudio-utils sox ffmpeg sqlite3
  iproute2 openssl util-linux procps dbus xdotool
  # the screen reader test: the accessibility bus and a client of it
  at-spi2-core python3-pyatspi gir1.2-atspi-2.0
  # the Debian package (make package) and its checks
  dpkg-dev file desktop-file-utils appstream man-db
  # the Windows platform file's syntax check
  g++-mingw-w64-x86-64
  # fuzzing
  clang-14 libclang-rt-14-dev
  # the format check
  clang-format-14
)
if [[ "${1:-}" == "--bench" ]]; then PKGS+=(mpv time linux-perf); fi

missing=()
for p in "${PKGS[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if ((${#missing[@]})); then
  SUDO=""; [[ $(id -u) -ne 0 ]] && SUDO="sudo"
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
