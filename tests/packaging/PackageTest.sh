#!/usr/bin/env bash
# The Debian package made by cpack from the build folder: it holds the three programs, the menu
# entry, the AppStream metainfo, the icon, the man pages and zotctl's bash completion, its
# dependencies name Qt 6 Widgets, its copyright file names the licence, and the programs it
# holds run once unpacked into a scratch root.
#   PackageTest.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

(cd "$build" && cpack -G DEB -B "$work/out") >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log" >&2
  fail "cpack -G DEB failed"
}
deb=$work/out/zot1c_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $(basename "$deb") among: $(ls "$work/out")"

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in usr/bin/zot1c usr/bin/zotctl usr/bin/zotsim usr/share/applications/zot1c.desktop \
  usr/share/icons/hicolor/scalable/apps/zot1c.svg usr/share/icons/hicolor/48x48/apps/zot1c.png \
  usr/share/icons/hicolor/256x256/apps/zot1c.png usr/share/man/man1/zot1c.1.gz \
  usr/share/man/man1/zotctl.1.gz \
  usr/share/man/man1/zotsim.1.gz usr/share/doc/zot1c/README.md usr/share/doc/zot1c/copyright \
  usr/share/doc/zot1c/changelog.gz usr/share/metainfo/zot1c.metainfo.xml \
  usr/share/bash-completion/completions/zotctl usr/share/doc/zot1c/guide/index.html \
  usr/share/doc/zot1c/guide/main-window.png; do
  grep -qxF "./$f" <<<"$contents" || fail "the package lacks /$f"
done

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = zot1c ] || fail "package name $(field Package)"
[ "$(field Version)" = "$version" ] || fail "version $(field Version), not $version"
[[ $(field Section) =~ ^(electronics|utils)$ ]] || fail "section $(field Section)"
grep -q 'libqt6widgets6' <<<"$(field Depends)" || fail "Depends without Qt 6 Widgets: $(field Depends)"
grep -q 'libmosquitto1' <<<"$(field Depends)" || fail "Depends without libmosquitto1: $(field Depends)"
grep -q 'mosquitto' <<<"$(field Suggests)" || fail "Suggests without the broker: $(field Suggests)"

root=$work/root
dpkg -x "$deb" "$root"
[ "$("$root/usr/bin/zotctl" --version)" = "zotctl $version" ] || fail "unpacked zotctl --version"
[ "$("$root/usr/bin/zotsim" --version)" = "zotsim $version" ] || fail "unpacked zotsim --version"
"$root/usr/bin/zotctl" --help >"$work/help" || fail "unpacked zotctl --help exits with $?"
grep -q '^Usage: zotctl ' "$work/help" || fail "zotctl --help prints no usage line"
if ldd "$root/usr/bin/zot1c" | grep 'not found'; then fail "zot1c needs libraries not found"; fi

# The man page is zotctl's help, with the group to join for a port without permission.
zcat "$root/usr/share/man/man1/zotctl.1.gz" >"$work/zotctl.1"
grep -q '^\.TH ZOTCTL "1"' "$work/zotctl.1" || fail "zotctl.1 has no title line"
grep -q 'dialout' "$work/zotctl.1" || fail "zotctl.1 does not name the group dialout"

desktop=$root/usr/share/applications/zot1c.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate refuses the menu entry"
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
[ -x "$root/usr/bin/${exec_line%% *}" ] || fail "the menu entry starts '$exec_line', not in the package"
[ "$(sed -n 's/^Icon=//p' "$desktop")" = zot1c ] || fail "the menu entry names another icon"
file "$root/usr/share/icons/hicolor/48x48/apps/zot1c.png" | grep -q '48 x 48' ||
  fail "the 48x48 icon has another size"

# The metainfo passes AppStream's validator, names the launcher in the package, this version and
# screenshots that docs/ holds.
metainfo=$root/usr/share/metainfo/zot1c.metainfo.xml
appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 || {
  cat "$work/appstream.log" >&2
  fail "appstreamcli validate refuses the metainfo"
}
launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")
[ -f "$root/usr/share/applications/$launchable" ] || fail "the metainfo launches '$launchable'"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo has no release $version"
shots=$(sed -n 's:.*<image>.*/docs/\(.*\)</image>.*:\1:p' "$metainfo")
[ -n "$shots" ] || fail "the metainfo shows no screenshot of docs/"
for shot in $shots; do
  [ -f "$root/usr/share/doc/zot1c/docs/$shot" ] || fail "the metainfo shows $shot, not in docs/"
done
grep -qF '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" ||
  fail "the metainfo names another licence"

# The machine-readable copyright file: every file under GPL-3+, its text given by reference.
copyright=$root/usr/share/doc/zot1c/copyright
head -n 1 "$copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not in the machine-readable format"
[ "$(sed -n 's/^License: //p' "$copyright" | sort -u)" = "GPL-3+" ] ||
  fail "the copyright file names other licences: $(sed -n 's/^License: //p' "$copyright")"
grep -qF '/usr/share/common-licenses/GPL-3' "$copyright" || fail "the copyright file lacks the GPL-3 reference"
echo "package $(basename "$deb") checked"
