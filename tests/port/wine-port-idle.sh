#!/usr/bin/env bash
# Counts what the open port costs while idle under wine: port_idle_probe.exe opens COM7 (the
# simulator, --demo), sends one read request and stays idle; after SETTLE seconds, the wake-ups
# (context switches of all the process's threads, from /proc) and the CPU time over the next
# SECONDS are printed, a second. With "closed", the probe opens no port, for the floor of an
# idle Qt program under wine. For people: not part of the tests.
# Usage: tests/port/wine-port-idle.sh [open|closed] [SETTLE] [SECONDS]
#        (uses build/ci-release and build/windows, both built beforehand)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cd "$here/../.."
mode=${1:-open}
settle=${2:-8}
seconds=${3:-10}
sim=$(realpath build/ci-release)/tools/panel-sim/orvex-panel-sim
probe=$(realpath build/windows)/tests/port/port_idle_probe.exe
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
qt_bin=$(sed -n 's|^Qt6Core_DIR:PATH=\(.*\)/lib/cmake/Qt6Core$|\1/bin|p' build/windows/CMakeCache.txt)
runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
pthread=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libwinpthread-1.dll)")
export WINEPATH="Z:$qt_bin;Z:$runtime;Z:$pthread"
# shellcheck source=../e2e/wine-panel.sh
source "$here/../e2e/wine-panel.sh"
start_panel "$sim" "$work" COM7 --demo
device=COM7
[ "$mode" = open ] || device=-
wine "$probe" "$device" $((settle + seconds + 3)) 2>"$work/probe.err" &
probe_run=$!
sleep 2
pid=$(pgrep -f 'port_idle_probe.exe' | while read -r p; do
    [ "$(readlink "/proc/$p/exe")" != "$(command -v bash)" ] && echo "$p"
done | tail -1)
# This prefix's server, which each of the program's system calls to the port wakes too.
server=$( (pgrep -x "wineserver(64)?" || true) | while read -r p; do
    { tr '\0' '\n' <"/proc/$p/environ"; } 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" && echo "$p"
done | head -1)
sleep "$settle"
switches() {
    cat /proc/"$1"/task/*/status 2>/dev/null |
        awk '/ctxt_switches/ { n += $2 } END { print n + 0 }'
}
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0; }
s0=$(switches "$pid")
t0=$(ticks "$pid")
w0=$(switches "${server:-0}")
v0=$(ticks "${server:-0}")
sleep "$seconds"
s1=$(switches "$pid")
t1=$(ticks "$pid")
w1=$(switches "${server:-0}")
v1=$(ticks "${server:-0}")
hz=$(getconf CLK_TCK)
echo "$mode: the program $(((s1 - s0) / seconds)) wake-ups a second" \
    "($(ls /proc/"$pid"/task | wc -l) threads) and $(((t1 - t0) * 1000 / hz / seconds)) ms of CPU;" \
    "wineserver $(((w1 - w0) / seconds)) wake-ups a second and" \
    "$(((v1 - v0) * 1000 / hz / seconds)) ms of CPU; over $seconds s"
wait "$probe_run" || true
cat "$work/probe.err"
