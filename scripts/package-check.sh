#!/usr/bin/env bash
# Builds the packages (scripts/package.sh) and checks the Debian ones as a distribution would:
# lintian, the hardening of the three programs, the validators of the desktop entry, metainfo
# and manual pages, that orvexctl pulls in no GUI library, a second build from a clone in
# another folder that must give the same bytes, then an install, each program started from the
# PATH, and a purge that leaves nothing behind; then the Windows zip and installer under wine
# (scripts/windows/package-check.sh). Meant for CI (root on a fresh Debian 12); elsewhere it
# installs with sudo.
set -euo pipefail
cd "$(dirname "$0")/.."

# lintian and the validators; hardening-check is in devscripts.
bash scripts/deps.sh desktop-file-utils appstream lintian devscripts mandoc git
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

fail() {
    echo "package check: $*" >&2
    exit 1
}

# The date of the changelog, as dpkg-buildpackage sets it, not one from the caller.
env -u SOURCE_DATE_EPOCH bash scripts/package.sh
arch=$(dpkg --print-architecture)
version=$(sed -n 's/^project(orvex-config VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || fail "no version in CMakeLists.txt"
gui=dist/orvex-config_${version}_$arch.deb
ctl=dist/orvexctl_${version}_$arch.deb

echo "=== versions ==="
# One version everywhere: the project's, the changelog's, the packages' and the programs'.
[ "$(dpkg-parsechangelog -S Version)" = "$version" ] ||
    fail "debian/changelog is not at version $version"
for deb in "$gui" "$ctl"; do
    [ -f "$deb" ] || fail "no $deb"
    [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "$deb is not version $version"
done
echo "$version"

echo "=== lintian ==="
# The one override allowed: the caption spelt as the panel's manuals spell it.
overrides=$(find debian -name '*lintian-overrides' -exec cat {} + | grep -v -e '^#' -e '^$' || true)
[ "$overrides" = "orvex-config: spelling-error-in-binary Timming Timing [usr/bin/orvex-config]" ] ||
    fail "lintian overrides other than the spelling of Timming: $overrides"
lintian --fail-on error,warning --display-info --show-overrides dist/*.changes ||
    fail "lintian found errors or warnings"

echo "=== contents ==="
for deb in "$gui" "$ctl"; do
    dpkg-deb -c "$deb"
    dpkg-deb -x "$deb" "$work/root"
done

echo "=== no GUI library for orvexctl ==="
depends=$(dpkg-deb -f "$ctl" Depends)
echo "Depends: $depends"
gui_libraries='libqt6gui|libqt6widgets|libqt6opengl|qt6-qpa-plugins|libx11|libxcb|libwayland|libgl1|libegl|libopengl|libfontconfig|libfreetype'
if grep -Eq "$gui_libraries" <<<"$depends"; then
    fail "orvexctl depends on a GUI library"
fi
# Nor through what it depends on: the whole closure of its dependencies, as apt would install.
names=$(sed 's/([^)]*)//g; s/,/\n/g; s/|/\n/g' <<<"$depends" | tr -d ' ' | grep -v '^$')
# shellcheck disable=SC2086 # one name a word
closure=$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
    --no-replaces --no-enhances $names | grep -v '^ ' | sort -u)
pulled=$(grep -E "^($gui_libraries)" <<<"$closure" || true)
[ -z "$pulled" ] || fail "orvexctl pulls in GUI libraries: $pulled"
echo "$(wc -l <<<"$closure") packages in its closure, none of them a GUI library"
if grep -Eq "$gui_libraries" <<<"$(dpkg-deb -f "$gui" Depends)"; then
    echo "orvex-config, for comparison, does depend on the GUI libraries"
else
    fail "the GUI libraries are not recognised even in orvex-config's Depends"
fi

echo "=== hardening ==="
compile_commands=$(echo build/deb/src/obj-*/compile_commands.json)
for program in orvex-config orvexctl orvex-panel-sim; do
    report=$(hardening-check "$work/root/usr/bin/$program" || true)
    echo "$report"
    for line in "Position Independent Executable: yes" "Stack protected: yes" \
        "Read-only relocations: yes" "Immediate binding: yes"; do
        grep -qF "$line" <<<"$report" || fail "$program: not '$line'"
    done
    if ! grep -qF "Fortify Source functions: yes" <<<"$report"; then
        grep -qF "Fortify Source functions: no, only unprotected functions found" \
            <<<"$report" || fail "$program: not fortified"
        # The false positive when the compiler proved every call safe: then each source must
        # have been compiled with fortify and optimisation, which fortify needs.
        [ -f "$compile_commands" ] || fail "no compile_commands.json to show fortify"
        # CMake writes each entry's command on one line.
        commands=$(grep '"command":' "$compile_commands")
        [ -n "$commands" ] || fail "no compile commands in $compile_commands"
        unfortified=$(grep -Ev -- '-D_FORTIFY_SOURCE=([2-9]|[1-9][0-9])( |")' <<<"$commands" || true)
        unfortified+=$(grep -Ev -- ' -O([1-3]|s|fast)( |")' <<<"$commands" || true)
        unfortified+=$(grep -E -- ' -O[0g]( |")' <<<"$commands" || true)
        [ -z "$unfortified" ] || fail "compiled without fortify or optimisation: $unfortified"
        echo "$program: every source was compiled with -D_FORTIFY_SOURCE=2 or higher, optimised"
    fi
done

echo "=== validators ==="
desktop-file-validate "$work/root/usr/share/applications/org.orvex01.orvexconfig.desktop"
metainfo=$work/root/usr/share/metainfo/org.orvex01.orvexconfig.metainfo.xml
appstreamcli validate --no-net --pedantic --strict "$metainfo"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo has no release $version"
for page in "$work"/root/usr/share/man/man1/*.1.gz; do
    zcat "$page" >"$work/page.1"
    lint=$(mandoc -Tlint "$work/page.1" 2>&1 || true)
    [ -z "$lint" ] || fail "mandoc -Tlint on $(basename "$page"): $lint"
    echo "$(basename "$page"): mandoc -Tlint says nothing"
done

echo "=== reproducible ==="
# A second build of the same commit from a clone in another folder gives the same bytes.
if [ -n "$(git status --porcelain 2>/dev/null)" ] || ! git rev-parse HEAD >/dev/null 2>&1; then
    fail "the tree has uncommitted changes: the second build, of a clone, would differ"
fi
git clone -q "$PWD" "$work/another/folder/orvex-config"
(cd "$work/another/folder/orvex-config" && env -u SOURCE_DATE_EPOCH bash scripts/package.sh --deb) \
    >"$work/second-build.log" 2>&1 || {
    tail -n 40 "$work/second-build.log"
    fail "the second build failed"
}
for deb in dist/*.deb; do
    other=$work/another/folder/orvex-config/$deb
    sha256sum "$deb" "$other"
    cmp "$deb" "$other" || fail "$deb differs between the two builds"
done
echo "both builds are byte for byte the same"

echo "=== install ==="
# --reinstall, or a package of the same version already installed would be the one checked.
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --reinstall "./$gui" "./$ctl"
for program in orvex-config orvexctl orvex-panel-sim; do
    command -v "$program" || fail "$program is not on the PATH"
done

echo "=== start ==="
# Without a display, as here: --version tells, and a start says what it needs.
shown=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM orvex-config --version)
echo "$shown"
[ "$shown" = "orvex-config $version" ] || fail "orvex-config --version does not say $version"
shown=$(orvex-panel-sim --version)
echo "$shown"
[ "$shown" = "orvex-panel-sim $version" ] || fail "orvex-panel-sim --version does not say $version"
shown=$(orvexctl --version)
echo "$shown"
[ "$shown" = "orvexctl $version" ] || fail "orvexctl --version does not say $version"
# Still running when timeout ends it (124) means it came up; a missing library or a crash
# ends it sooner with another status.
status=0
QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work" \
    timeout 3 orvex-config || status=$?
[ "$status" -eq 124 ] || fail "orvex-config ended with status $status within 3 seconds"
echo "orvex-config ran until stopped"

echo "=== purge ==="
files=$( (dpkg -L orvex-config; dpkg -L orvexctl) | sort -u)
DEBIAN_FRONTEND=noninteractive $sudo apt-get purge -y orvex-config orvexctl
for package in orvex-config orvexctl; do
    ! dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -qv "not-installed" ||
        fail "$package is still known to dpkg after the purge"
done
left=""
while read -r path; do
    # Folders such as /usr/bin belong to other packages too; those named for ours do not.
    if [ -d "$path" ]; then
        [[ $path == *orvex* ]] && left+="$path "
        continue
    fi
    [ -e "$path" ] || [ -L "$path" ] && left+="$path "
done <<<"$files"
[ -z "$left" ] || fail "left behind after the purge: $left"
echo "purged; none of their $(wc -l <<<"$files") paths is left but shared folders"

echo "=== windows packages ==="
bash scripts/windows/package-check.sh
