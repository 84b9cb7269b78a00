#!/usr/bin/env bash
# Builds DIZaRuvi for 64-bit Windows on this Linux machine and checks it the
# way Windows users will meet it:
#  1. installs the Debian packages it needs (the mingw-w64 cross compiler,
#     Wine, NSIS, the X tools of the installed-program run);
#  2. `cmake --workflow --preset windows`: configures (unpacking the Qt for
#     Windows from ../shared/sdk into the user's cache folder), builds, runs
#     every test program under Wine, and makes the NSIS installer and the
#     portable ZIP in build-windows/;
#  3. installs the installer silently into a fresh Wine prefix, runs the
#     installed program through a real edit, save and close under Xvfb, and
#     uninstalls it (tests/e2e/windows_installer.sh).
# Each step's time is printed. DIZARUVI_SHARED_DIR names the shared folder
# when it is not beside the repository.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build-windows"

packages=(
  cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools googletest
  g++-mingw-w64-x86-64-posix
  wine wine64 nsis
  xvfb xauth xdotool x11-utils
)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -ne 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "windows: installing ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

# The test programs' Wine prefix is made afresh for every run, under the
# build folder; whatever Wine still runs there is ended on the way out.
export WINEDEBUG=-all
prefix="$build/wine-prefix"
cleanup() {
  WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
}
trap cleanup EXIT
cleanup
rm -rf "$prefix" "$prefix.lock"

cd "$top"
started=$SECONDS
cmake --workflow --preset windows
echo "windows: build, tests under Wine and installer took $((SECONDS - started)) s"
cleanup

started=$SECONDS
"$top/tests/e2e/windows_installer.sh" "$build"
echo "windows: installed-program run took $((SECONDS - started)) s"
