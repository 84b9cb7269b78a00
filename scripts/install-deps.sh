#!/usr/bin/env bash
# Installs the Debian packages the build, the tests, the sample run and the
# package checks need, when any of them is missing. xdg-utils gives the
# sample run its xdg-open, which opens help and the compiler's error file.
set -euo pipefail
packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libgtest-dev googletest
  clang libclang-rt-14-dev clang-tidy cppcheck
  xvfb xauth xdotool x11-utils xdg-utils
  libfontconfig-dev fonts-liberation fonts-dejavu-core poppler-utils
  dpkg-dev file desktop-file-utils appstream lintian shared-mime-info libfile-mimeinfo-perl
)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
