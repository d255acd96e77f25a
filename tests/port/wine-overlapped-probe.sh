#!/usr/bin/env bash
# Runs overlapped_probe.exe under wine against the simulator (--demo) linked as COM7 in a wine
# prefix of its own, and prints what it finds. For people: not part of the tests.
# Usage: tests/port/wine-overlapped-probe.sh [BUILD_DIR] [WINDOWS_BUILD_DIR]
#        (default build/ci-release and build/windows, both built beforehand)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cd "$here/../.."
sim=$(realpath "${1:-build/ci-release}")/tools/panel-sim/orvex-panel-sim
probe=$(realpath "${2:-build/windows}")/tests/port/overlapped_probe.exe
for f in "$sim" "$probe"; do
    [ -f "$f" ] || {
        echo "no $f: build it first" >&2
        exit 1
    }
done
work=$(mktemp -d)
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
export WINEPREFIX=$work/prefix WINEDEBUG=-all HOME=$work/home
mkdir -p "$HOME"
wineboot -i >/dev/null 2>&1
# shellcheck source=../e2e/wine-panel.sh
source "$here/../e2e/wine-panel.sh"
start_panel "$sim" "$work" COM7 --demo
wine "$probe" '\\.\COM7' 2>/dev/null
