#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need, and only those
# that are missing, so that a machine already set up starts at once.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ninja-build ccache clang-format
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev libqt6svg6 qt6-l10n-tools libgl-dev
  libavformat-dev libavcodec-dev libavcodec-extra libswscale-dev libswresample-dev libavutil-dev
  libdvdread-dev libpugixml-dev
  libgtest-dev libgmock-dev
  ffmpeg dvdauthor
  fonts-dejavu-core fonts-noto-cjk qt6-translations-l10n
  xvfb xauth
  time  # the benchmarks' /usr/bin/time
  locales  # the sources a test compiles its comma locales from (localedef)
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
