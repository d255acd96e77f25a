#!/usr/bin/env bash
# Makes the Windows packages in dist/: a zip that runs where it is unpacked and an NSIS installer
# with Start-menu entries and an uninstaller, both of the release programs of build/windows
# (configured and built here; Qt for Windows is built the first time only). The last lines
# printed are the two packages' paths.
# Environment: JOBS (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/../.."

bash scripts/deps.sh g++-mingw-w64-x86-64-posix icoutils nsis fonts-dejavu-core fonts-dejavu-extra
jobs=${JOBS:-$(nproc)}
ORVEX_QT_WIN_PREFIX=$(JOBS=$jobs bash scripts/windows/qt.sh)
export ORVEX_QT_WIN_PREFIX

cmake --preset windows
cmake --build --preset windows -j "$jobs" --target orvex-config orvexctl
rm -rf build/windows/packages
cpack --preset windows
mkdir -p dist
version=$(sed -n 's/^project(orvex-config VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
for package in build/windows/packages/orvex-config-"$version"-win64.{zip,exe}; do
    [ -f "$package" ] || {
        echo "package.sh: cpack made no $package" >&2
        exit 1
    }
    mv "$package" dist/
done
ls dist/orvex-config-"$version"-win64.zip dist/orvex-config-"$version"-win64.exe
