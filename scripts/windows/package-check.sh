#!/usr/bin/env bash
# Checks the Windows packages that scripts/windows/package.sh left in dist/, in a fresh wine
# prefix: the zip holds exactly the programs, the DLLs and plugins they load, LICENSE.txt and
# README.txt in one folder, every binary stripped, every DLL any of them imports either in that
# folder or Windows' own; unpacked anywhere, orvexctl.exe runs and the window opens. The
# installer, run silently, installs the same files, a Start-menu entry, an uninstaller and its
# registry keys, and the uninstaller, run silently, removes all of it. Meant for CI.
set -euo pipefail
cd "$(dirname "$0")/../.."

# x11-utils: xwininfo, to see the window open.
bash scripts/deps.sh wine wine64 xvfb xauth x11-utils
version=$(sed -n 's/^project(orvex-config VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name=orvex-config-$version-win64
zip=$PWD/dist/$name.zip
installer=$PWD/dist/$name.exe
objdump=x86_64-w64-mingw32-objdump
work=$(mktemp -d)
cleanup() {
    WINEPREFIX=$work/prefix wineserver -k >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "windows package check: $*" >&2
    exit 1
}
[ -f "$zip" ] || fail "no $zip"
[ -f "$installer" ] || fail "no $installer"

# Wine's own files stay in the work folder, not in the home folder.
export HOME=$work/home WINEPREFIX=$work/prefix TMPDIR=$work/tmp WINEDEBUG=-all
unset WINEPATH
mkdir -p "$HOME" "$TMPDIR"
wineboot -i </dev/null >"$work/wine.log" 2>&1 || {
    cat "$work/wine.log"
    fail "wineboot failed"
}
system32=$WINEPREFIX/drive_c/windows/system32
# What a program prints, with Windows' line ends made Linux ones.
run() { wine "$@" </dev/null 2>>"$work/wine.log" | tr -d '\r'; }
# The sorted list of files under a folder, relative to it.
files_of() { (cd "$1" && find . -type f | sed 's|^\./||' | LC_ALL=C sort); }

echo "=== zip ==="
mkdir "$work/unpacked"
(cd "$work/unpacked" && cmake -E tar xf "$zip")
folder=$work/unpacked/$name
[ -d "$folder" ] || fail "the zip has no folder $name"
[ "$(ls "$work/unpacked")" = "$name" ] || fail "the zip holds more than the folder $name"
expected="LICENSE.txt
Qt6Core.dll
Qt6Gui.dll
Qt6PrintSupport.dll
Qt6Widgets.dll
README.txt
fonts/DejaVuSans-Bold.ttf
fonts/DejaVuSans.ttf
fonts/DejaVuSansCondensed-Bold.ttf
fonts/DejaVuSansCondensed.ttf
fonts/LICENSE.txt
libgcc_s_seh-1.dll
libstdc++-6.dll
libwinpthread-1.dll
orvex-config.exe
orvexctl.exe
platforms/qwindows.dll
styles/qwindowsvistastyle.dll"
actual=$(files_of "$folder")
[ "$actual" = "$expected" ] || fail "the zip holds:
$actual
expected:
$expected"
echo "$name: $(wc -l <<<"$actual") files, as expected"

# Each binary stripped, and each DLL it imports found beside the programs or in Windows: in a
# fresh prefix's system32, where wine has a file for each DLL it provides.
while IFS= read -r binary; do
    ! "$objdump" -h "$folder/$binary" | grep -q '\.debug_' || fail "$binary is not stripped"
    while IFS= read -r dll; do
        lower=${dll,,}
        # API sets (api-ms-win-…, ext-ms-…) are names the loader maps, not files.
        [[ $lower != api-ms-win-* && $lower != ext-ms-* ]] || continue
        found=$(find "$folder" "$system32" -maxdepth 1 -iname "$lower" -print -quit)
        [ -n "$found" ] || fail "$binary imports $dll, which is neither in the zip nor Windows' own"
    done < <("$objdump" -p "$folder/$binary" | sed -n 's/^[[:space:]]*DLL Name: //p')
done < <(grep -E '\.(exe|dll)$' <<<"$actual")
echo "every binary is stripped, and every DLL it imports is in the zip or Windows' own"
grep -q $'\r$' "$folder/README.txt" || fail "README.txt does not have Windows line ends"
grep -q "$version" "$folder/README.txt" || fail "README.txt does not name version $version"

# Run from another folder, with nothing on wine's path: the DLLs are found beside the program.
shown=$(cd "$work" && run "$folder/orvexctl.exe" --version)
[ "$shown" = "orvexctl $version" ] || fail "orvexctl.exe --version said: $shown"
echo "$shown"
# The window opens, titled, on an X server of its own. Wine picks its display driver when the
# prefix's server starts, so the one that ran without a display is ended first.
wineserver -k >/dev/null 2>&1 || true
wineserver -w
# shellcheck disable=SC2016 # expanded by the inner shell
title=$(xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    wine "$0" </dev/null >>"$1" 2>&1 &
    for _ in $(seq 1 60); do
        sleep 1
        title=$(xwininfo -root -tree | grep -o "\"ORVEX-01 Configuration[^\"]*\"" | head -n 1)
        [ -z "$title" ] || break
    done
    echo "$title"
    wineserver -k >/dev/null 2>&1 || true' "$folder/orvex-config.exe" "$work/wine.log")
[ -n "$title" ] || {
    tail -n 20 "$work/wine.log"
    fail "orvex-config.exe opened no window within 60 seconds"
}
echo "orvex-config.exe opened its window $title"

echo "=== installer ==="
before=$(files_of "$WINEPREFIX/drive_c" | grep -v '/Temp/' || true)
wine "$installer" /S </dev/null >>"$work/wine.log" 2>&1 || fail "the silent install failed"
wineserver -w
installed="$WINEPREFIX/drive_c/Program Files/ORVEX-01 Configuration"
[ -d "$installed" ] || fail "nothing was installed in C:\\Program Files\\ORVEX-01 Configuration"
actual=$(files_of "$installed")
want=$(LC_ALL=C sort <<<"$expected"$'\nUninstall.exe')
[ "$actual" = "$want" ] || fail "the installer installed:
$actual
expected:
$want"
menu=$(find "$WINEPREFIX/drive_c" -path '*/Start Menu/Programs/ORVEX-01 Configuration/*' \
    -name '*.lnk' -printf '%f\n' | LC_ALL=C sort)
[ "$menu" = "ORVEX-01 Configuration.lnk
Uninstall.lnk" ] || fail "the Start menu has: $menu"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\ORVEX-01 Configuration'
entry=$(run reg query "$key" /v DisplayName || true)
grep -qF "ORVEX-01 Configuration $version" <<<"$entry" ||
    fail "no uninstall entry for ORVEX-01 Configuration $version: $entry"
# Where the installer keeps the folder it installed into, for the next version's installer.
folder_key='HKLM\Software\The ORVEX-01 Configuration developers\ORVEX-01 Configuration'
entry=$(run reg query "$folder_key" || true)
grep -qF 'C:\Program Files\ORVEX-01 Configuration' <<<"$entry" ||
    fail "the installer did not record its folder: $entry"
shown=$(run "C:\\Program Files\\ORVEX-01 Configuration\\orvexctl.exe" --version)
[ "$shown" = "orvexctl $version" ] || fail "the installed orvexctl.exe --version said: $shown"
echo "installed $(wc -l <<<"$actual") files, the Start-menu entries $(tr '\n' ' ' <<<"$menu")and \
the uninstall entry; the installed orvexctl.exe runs"

wine "$installed/Uninstall.exe" /S </dev/null >>"$work/wine.log" 2>&1 ||
    fail "the silent uninstall failed"
# The uninstaller runs on from a copy of itself in the temporary folder.
wineserver -w
[ ! -e "$installed" ] || fail "left after the uninstall: $(files_of "$installed" | tr '\n' ' ')"
after=$(files_of "$WINEPREFIX/drive_c" | grep -v '/Temp/' || true)
[ "$after" = "$before" ] || fail "the uninstall left: $(comm -13 <(echo "$before") <(echo "$after"))"
for left in "$key" "$folder_key" 'HKLM\Software\The ORVEX-01 Configuration developers'; do
    ! run reg query "$left" >/dev/null 2>&1 || fail "the uninstall left $left in the registry"
done
echo "uninstalled: no file of it is left outside the temporary folder, nor any of its registry keys"
