#!/usr/bin/env bash
# Builds the Debian package from a Release build (the "package" preset, in
# build-package/) and checks it the way a user's machine will meet it:
#  - the desktop entry, the AppStream data and the deck's file type as
#    installed pass their freedesktop validators, and the file type and the
#    desktop entry find each other;
#  - lintian finds no error and no warning (packaging/lintian.md says what
#    it still reports, and why that stays);
#  - the package's dependencies were computed from the program's libraries;
#  - the end-to-end run (edit, save, compile, close, compare the bytes)
#    passes on the program as installed, with the stand-in compiler of the
#    same build (the package leaves it out). The package is unpacked into a
#    scratch root with dpkg -x; nothing is installed on this machine.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build-package"
root="$build/root"

fail() {
  echo "package-checks: FAILED: $*"
  exit 1
}

"$top/scripts/install-deps.sh" || fail "install-deps"
cd "$top"
mkdir -p "$build"
cmake --preset package >"$build/configure.log" 2>&1 || { cat "$build/configure.log"; fail "configure"; }
cmake --build --preset package -j"$(nproc)" || fail "build"
rm -f "$build"/*.deb
cpack --preset package >"$build/cpack.log" 2>&1 || { cat "$build/cpack.log"; fail "cpack"; }
debs=("$build"/*.deb)
{ [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ]; } || fail "cpack made no single .deb in $build"
deb=${debs[0]}
echo "package-checks: built ${deb#"$top"/}"

rm -rf "$root"
dpkg -x "$deb" "$root" || fail "dpkg -x"
share="$root/usr/share"

echo "package-checks: package fields"
depends=$(dpkg-deb -f "$deb" Depends)
echo "  Depends: $depends"
[[ $depends == *libqt6widgets6* ]] || fail "Depends was not computed from the program's libraries"
version=$(dpkg-deb -f "$deb" Version)
metainfo=("$share"/metainfo/*.metainfo.xml)
release=$(grep -m1 -oE '<release version="[^"]+"' "${metainfo[0]}" | cut -d'"' -f2)
[ "$release" = "$version" ] || fail "the newest release in the AppStream data is $release, the package is $version"
logged=$(zcat "$share/doc/dizaruvi/changelog.gz" | head -n 1 | sed -E 's/^[^(]*\(([^)]*)\).*/\1/')
[ "$logged" = "$version" ] || fail "the newest changelog entry is $logged, the package is $version"

echo "package-checks: desktop-file-validate"
desktop=("$share"/applications/*.desktop)
desktop-file-validate "${desktop[@]}" || fail "desktop-file-validate"
grep -qx 'Exec=DIZaRuvi %f' "${desktop[0]}" || fail "the desktop entry does not start DIZaRuvi with the file"
[ -x "$root/usr/bin/DIZaRuvi" ] || fail "no /usr/bin/DIZaRuvi in the package"

echo "package-checks: appstreamcli validate --no-net"
appstreamcli validate --no-net "${metainfo[@]}" || fail "appstreamcli validate"

# The deck's file type compiles into a MIME database, a deck is known by it,
# and a file manager looking for a program for it finds the desktop entry:
# xdg-mime asked with only the unpacked package's folders to search.
echo "package-checks: the deck's file type"
desktop_id=${desktop[0]##*/}
XDG_DATA_DIRS="$share" update-mime-database "$share/mime" || fail "update-mime-database"
XDG_DATA_DIRS="$share" update-desktop-database "$share/applications" || fail "update-desktop-database"
mkdir -p "$build/empty-home"
xdg() { XDG_DATA_DIRS="$share:/usr/share" XDG_DATA_HOME="$build/empty-home" XDG_CONFIG_HOME="$build/empty-home" "$@"; }
type=$(xdg xdg-mime query filetype "$top/examples/deck/LINSZEQN.DAT")
[ "$type" = application/x-quartz-linesize-deck ] || fail "a deck is taken for $type"
cp "$top/examples/deck/LINSZEQN.DAT" "$build/empty-home/other.dat"
type=$(xdg xdg-mime query filetype "$build/empty-home/other.dat")
[ "$type" != application/x-quartz-linesize-deck ] || fail "a lower-case .dat file is taken for a deck"
opener=$(xdg xdg-mime query default application/x-quartz-linesize-deck)
[ "$opener" = "$desktop_id" ] || fail "a deck opens with '$opener', not $desktop_id"
echo "  a deck is application/x-quartz-linesize-deck and opens with $opener"
for size in 16x16 22x22 24x24 32x32 48x48 64x64 128x128 256x256; do
  [ -f "$share/icons/hicolor/$size/apps/${desktop_id%.desktop}.png" ] || fail "no $size icon"
done
[ -f "$share/icons/hicolor/scalable/apps/${desktop_id%.desktop}.svg" ] || fail "no scalable icon"

echo "package-checks: lintian"
lintian --fail-on error,warning --display-info --tag-display-limit 0 "$deb" || fail "lintian"
echo "  no error, no warning"

echo "package-checks: end-to-end run of the installed program"
missing=$(ldd "$root/usr/bin/DIZaRuvi" | grep 'not found' || true)
[ -z "$missing" ] || fail "libraries not found: $missing"
compiler=$(find "$build/tools" -name linsze.exe -type f -perm -u+x -print -quit)
[ -n "$compiler" ] || fail "the build made no stand-in compiler"
QT_QPA_PLATFORM=xcb timeout 180 xvfb-run -a -s "-screen 0 1280x800x24" \
  "$top/tests/e2e/edit_save_close.sh" "$root/usr/bin/DIZaRuvi" "$compiler" ||
  fail "the end-to-end run of the installed program"
echo "package-checks: OK: ${deb##*/} validated, lintian clean, the installed program edits and saves"
