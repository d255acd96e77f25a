#!/usr/bin/env bash
# Builds the Debian packages with dpkg-buildpackage from debian/, in a copy of the tree under
# build/deb (dpkg-buildpackage writes its results beside the tree it builds), and moves them to
# dist/: orvex-config, orvexctl, their -dbgsym packages, .buildinfo and .changes. Then the
# Windows zip and installer (scripts/windows/package.sh), unless --deb is given. The last lines
# printed are the packages' paths.
# Usage: scripts/package.sh [--deb]
set -euo pipefail
cd "$(dirname "$0")/.."
windows=true
case "${1:-}" in
--deb) windows=false ;;
"") ;;
*)
    echo "usage: scripts/package.sh [--deb]" >&2
    exit 2
    ;;
esac

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
bash scripts/deps.sh dpkg-dev
# The build dependencies are debian/control's, installed by apt when any is missing.
if ! dpkg-checkbuilddeps 2>/dev/null; then
    echo "Installing the build dependencies of debian/control"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update
    $sudo apt-get build-dep -y --no-install-recommends ./
fi

stage=build/deb
rm -rf "$stage" dist
mkdir -p "$stage/src" dist
# The files as they are in the tree, committed or not, without what git ignores.
if git rev-parse --git-dir >/dev/null 2>&1; then
    git ls-files -z --cached --others --exclude-standard |
        tar --null -T - --ignore-failed-read -cf - | tar -xf - -C "$stage/src"
else
    tar --exclude=./build --exclude=./dist -cf - . | tar -xf - -C "$stage/src"
fi

(cd "$stage/src" && DEB_BUILD_OPTIONS="parallel=$(nproc)" dpkg-buildpackage -us -uc -b)
mv "$stage"/*.deb "$stage"/*.buildinfo "$stage"/*.changes dist/
if $windows; then
    bash scripts/windows/package.sh >&2
fi
ls dist/orvex-config_*.deb dist/orvexctl_*.deb
if $windows; then
    ls dist/orvex-config-*-win64.zip dist/orvex-config-*-win64.exe
fi
