#!/usr/bin/env bash
# The Windows installer as a user meets it, under Wine: installs it silently
# into a fresh Wine prefix, checks what it put where, runs the installed
# DIZaRuvi.exe through the end-to-end edit, save and close under Xvfb with
# the "windows" platform (edit_save_close.sh), then uninstalls it and checks
# that what the installer put there is gone.
# Usage: windows_installer.sh <build-windows folder>
set -euo pipefail
build=$(cd "$1" && pwd)
top=$(cd "$(dirname "$0")/../.." && pwd)
fail() {
  echo "windows_installer: FAILED: $*" >&2
  exit 1
}

installers=("$build"/DIZaRuvi-*-win64.exe)
[ ${#installers[@]} -eq 1 ] && [ -f "${installers[0]}" ] || fail "no single installer in $build"
installer=${installers[0]}
zips=("$build"/DIZaRuvi-*-win64.zip)
[ -f "${zips[0]}" ] || fail "no portable ZIP in $build"

export WINEPREFIX="$build/install-prefix"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset WINEPATH
trap 'wineserver -k 2>/dev/null || true' EXIT
wineserver -k 2>/dev/null || true
rm -rf "$WINEPREFIX"
wineboot --init >/dev/null 2>&1
wineserver -w

folder='C:\Program Files\DIZaRuvi'
wine "$installer" /S "/D=$folder" >/dev/null 2>&1
wineserver -w
installed="$WINEPREFIX/drive_c/Program Files/DIZaRuvi"
for file in DIZaRuvi.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll Qt6PrintSupport.dll \
  libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll \
  platforms/qwindows.dll styles/qwindowsvistastyle.dll doc/registry.ini Uninstall.exe; do
  [ -f "$installed/$file" ] || fail "the installer put no $file in $folder"
done
echo "windows_installer: installed into $folder"
shortcut=$(find "$WINEPREFIX/drive_c" -path '*Start Menu*' -name 'QUARTZ Equation Editor.lnk' | head -n 1)
[ -n "$shortcut" ] || fail "no Start menu entry"
grep -qa 'DIZaRuvi.exe' "$shortcut" || fail "the Start menu entry does not start DIZaRuvi.exe"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\DIZaRuvi'
wine reg query "$uninstall_key" /v UninstallString 2>/dev/null | tr -d '\r' | grep -q 'Uninstall.exe' ||
  fail "no uninstaller registered in Add/Remove Programs"
if wine reg query 'HKCU\Software\Tally' >/dev/null 2>&1 || wine reg query 'HKLM\Software\Tally' >/dev/null 2>&1; then
  fail "the installer wrote the host's registry key"
fi
echo "windows_installer: Start menu entry and uninstaller registered; nothing written for the host"

# The installed program, started as the host starts it, on a scratch copy of
# the sample install, driven with real input. Wine's processes so far ran
# without a display; a desktop they left would hold the program's window off
# the X server, so they are ended first.
wineserver -k 2>/dev/null || true
timeout 300 xvfb-run -a -s "-screen 0 1280x800x24" \
  env E2E_WINE="$(command -v wine)" "$top/tests/e2e/edit_save_close.sh" \
  "$installed/DIZaRuvi.exe" "$build/tools/linsze.exe" || fail "the end-to-end run of the installed program"
wineserver -k 2>/dev/null || true

wine "$installed/Uninstall.exe" /S >/dev/null 2>&1
wineserver -w
# The uninstaller runs from a copy of itself and ends after the call above.
for _ in $(seq 60); do
  [ -e "$installed/DIZaRuvi.exe" ] || break
  sleep 1
done
left=$(find "$installed" -type f 2>/dev/null || true)
[ -z "$left" ] || fail "the uninstaller left: $left"
[ ! -e "$shortcut" ] || fail "the uninstaller left the Start menu entry"
if wine reg query "$uninstall_key" >/dev/null 2>&1; then
  fail "the uninstaller left its Add/Remove Programs entry"
fi
echo "windows_installer: uninstalled: no file, Start menu entry or registry entry left"
echo "1 passed, 0 failed"
