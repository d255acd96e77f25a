#!/usr/bin/env bash
# Builds Qt for 64-bit Windows (Core, Gui, Widgets, PrintSupport, Test) from Debian's own qt6-base source, with
# the MinGW-w64 cross compiler and the Linux Qt's host tools, and prints the prefix it installed.
# The prefix, /opt/orvex-qt6-win64/<key>, is named after qt6-base's Debian version, the
# compiler's version and a hash of this script and the toolchain file: a complete one is reused,
# anything else is built anew in a temporary folder and renamed into place only when complete.
# Everything comes from Debian's archive. Meant for root on Debian 12 (CI); elsewhere it uses
# sudo for apt and for /opt.
# Environment: ORVEX_QT_WIN_ROOT (default /opt/orvex-qt6-win64), JOBS (default: all cores).
# Usage: scripts/windows/qt.sh      (progress on stderr, the prefix alone on stdout)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
toolchain=$source_dir/cmake/mingw-w64-x86_64.cmake
root=${ORVEX_QT_WIN_ROOT:-/opt/orvex-qt6-win64}
jobs=${JOBS:-$(nproc)}
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

log() { echo "qt.sh: $*" >&2; }
fail() {
    log "$*"
    exit 1
}

# The host tools (moc, rcc, uic) must be of the very version being built, so the Linux Qt is
# installed first and its version is the one fetched.
bash "$source_dir/scripts/deps.sh" qt6-base-dev-tools g++-mingw-w64-x86-64-posix dpkg-dev \
    ninja-build perl >&2
version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)
[ -n "$version" ] || fail "no qt6-base-dev installed"
# The package's version: the compiler's own ("12-posix") does not change with Debian's fixes.
compiler=$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix)
hash=$(cat "$here/qt.sh" "$toolchain" | sha256sum | cut -c1-12)
key=$(printf 'qt6-base-%s_mingw-%s_%s' "$version" "$compiler" "$hash" | tr -c 'A-Za-z0-9._+\n-' '_')
prefix=$root/$key

if [ -f "$prefix/.complete" ]; then
    log "reusing $prefix"
    echo "$prefix"
    exit 0
fi

$sudo mkdir -p "$root"
# One build at a time: a second caller waits, then finds the prefix complete.
if [ -w "$root" ]; then
    exec 9>>"$root/.lock"
    flock 9
fi
if [ -f "$prefix/.complete" ]; then
    log "reusing $prefix"
    echo "$prefix"
    exit 0
fi
[ -e "$prefix" ] && {
    log "removing the incomplete $prefix"
    $sudo rm -rf "$prefix"
}

# deb-src entries, made from the deb entries, when apt has none yet.
has_sources() {
    grep -Eqs '^[[:space:]]*deb-src[[:space:]]|^[[:space:]]*Types:.*deb-src' \
        /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources
}
if ! has_sources; then
    log "adding deb-src entries beside the deb ones"
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        sed -E 's/^([[:space:]]*Types:[[:space:]]*)deb[[:space:]]*$/\1deb-src/' "$f" |
            $sudo tee "/etc/apt/sources.list.d/orvex-src-$(basename "$f")" >/dev/null
    done
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] || continue
        sed -n -E 's/^[[:space:]]*deb([[:space:]])/deb-src\1/p' "$f" |
            $sudo tee "/etc/apt/sources.list.d/orvex-src-$(basename "$f")" >/dev/null
    done
    has_sources || fail "no apt sources to derive deb-src entries from"
    $sudo apt-get update >&2
fi

work=$(mktemp -d "${TMPDIR:-/var/tmp}/orvex-qt-win.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
log "fetching qt6-base $version"
apt-get source --only-source "qt6-base=$version" >&2 ||
    {
        $sudo apt-get update >&2
        apt-get source --only-source "qt6-base=$version" >&2
    } || fail "apt could not fetch the source of qt6-base $version"
src=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
[ -d "$src" ] || fail "no unpacked source in $work"

# Only what the programs and their tests use. Qt's own copies of the image and font libraries
# (part of Debian's source) so that nothing is needed from outside; FreeType for the offscreen
# platform, on which the window tests run under wine.
mkdir "$work/build"
cd "$work/build"
log "configuring"
# Print support is built for the window's Print; Direct2D with it, since without Direct2D Qt Gui
# leaves out the DirectWrite font engine that the Windows print engine calls.
"$src/configure" -prefix "$prefix" -xplatform win32-g++ -qt-host-path /usr \
    -release -optimize-size -shared -nomake examples -nomake tests -nomake benchmarks \
    -no-opengl -no-dbus -no-icu -no-glib -no-fontconfig \
    -qt-zlib -qt-pcre -qt-libpng -no-libjpeg -qt-freetype -qt-harfbuzz -qt-doubleconversion \
    -no-feature-network -no-feature-sql -no-feature-xml \
    -no-feature-concurrent -no-feature-tabletevent \
    -no-feature-directwrite3 \
    -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake >"$work/configure.log" 2>&1 ||
    {
        tail -n 60 "$work/configure.log" >&2
        fail "configure failed"
    }
log "building with $jobs jobs"
cmake --build . --parallel "$jobs" >"$work/build.log" 2>&1 || {
    tail -n 60 "$work/build.log" >&2
    fail "the build failed"
}

# Installed under a staging root, then renamed into place: an interrupted run leaves no prefix
# that looks usable.
log "installing"
DESTDIR="$work/stage" cmake --install . >"$work/install.log" 2>&1 || {
    tail -n 30 "$work/install.log" >&2
    fail "the install failed"
}
staged=$work/stage$prefix
[ -f "$staged/lib/cmake/Qt6Widgets/Qt6WidgetsConfig.cmake" ] || fail "no Qt6Widgets installed"
echo "qt6-base $version, $compiler, $hash" >"$staged/.complete"
$sudo rm -rf "$prefix.new"
$sudo mv "$staged" "$prefix.new"
$sudo mv "$prefix.new" "$prefix"
log "installed $prefix"
echo "$prefix"
