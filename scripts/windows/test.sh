#!/usr/bin/env bash
# Cross-builds both programs and the tests for Windows (building Qt for Windows first when its
# prefix is missing) and runs the tests under wine, the end-to-end one against the simulator and
# orvexctl of the Linux build in build/ci-release (built here if missing). Warnings are errors.
# Environment: JOBS (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/../.."

# xvfb and xauth (for xvfb-run): the window test runs on Qt's windows platform in an X server.
bash scripts/deps.sh g++-mingw-w64-x86-64-posix wine wine64 icoutils fonts-dejavu-core xvfb xauth
jobs=${JOBS:-$(nproc)}
ORVEX_QT_WIN_PREFIX=$(JOBS=$jobs bash scripts/windows/qt.sh)
export ORVEX_QT_WIN_PREFIX
echo "Qt for Windows: $ORVEX_QT_WIN_PREFIX"

if [ ! -x build/ci-release/tools/panel-sim/orvex-panel-sim ] ||
    [ ! -x build/ci-release/tools/orvexctl/orvexctl ]; then
    cmake --preset ci-release
    cmake --build --preset ci-release -j "$jobs" --target orvex-panel-sim orvexctl
fi
cmake --preset windows
cmake --build --preset windows -j "$jobs"
ctest --preset windows -j "$jobs"
