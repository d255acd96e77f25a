#!/usr/bin/env bash
# The window under wine, on Qt's windows platform in an X server of its own (Xvfb), against two
# Linux simulators: one answering at address 12 as COM5, one that leaves the line when the read
# request arrives as COM6. The test program (tst_wine_window.exe) is told the two numbers. Wine
# picks its display driver when a prefix's desktop starts, so this test has a prefix of its own,
# whose server is restarted with the X server up.
# Usage: wine-window.sh SIMULATOR TST_WINE_WINDOW.EXE WORK-FOLDER
# (run by CTest, with the environment of cmake/WineTests.cmake).
set -euo pipefail
[ $# -eq 3 ] || {
    echo "usage: $0 SIMULATOR TST_WINE_WINDOW.EXE WORK-FOLDER" >&2
    exit 2
}
sim=$1
test_program=$2
work=$3
wine_run=$(cd "$(dirname "$0")/../../cmake" && pwd)/wine-run.sh
[ -n "${WINEDEBUG:-}" ] || {
    echo "FAIL: run it through CTest"
    exit 1
}
[ -x "$sim" ] || {
    echo "FAIL: no $sim: build the ci-release preset of this tree first"
    exit 1
}

rm -rf "$work"
mkdir -p "$work"
export WINEPREFIX=$work/wineprefix
wineboot -i </dev/null >>"$work/wine.log" 2>&1
wineserver -k </dev/null >>"$work/wine.log" 2>&1 || true
# shellcheck source=wine-panel.sh
source "$(dirname "$0")/wine-panel.sh"
start_panel "$sim" "$work/answering" COM5 --demo --address 12
start_panel "$sim" "$work/hanging-up" COM6 --hang-up-on read-request

export ORVEX_PANEL_COM=5 ORVEX_HANGUP_COM=6 QT_QPA_PLATFORM=windows
export ORVEX_QTEST_LOG=$work/tst_wine_window.txt
status=0
# shellcheck disable=SC2016 # expanded by the inner shell
(cd "$work" && xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
    wineserver -p </dev/null >>wine.log 2>&1
    status=0
    "$0" "$1" || status=$?
    wineserver -k </dev/null >>wine.log 2>&1 || true
    exit "$status"' "$wine_run" "$test_program") || status=$?
echo "--- frames the answering panel received:"
grep -v '^tx ' "$work/answering/sim.err" || true
echo "--- frames the other received before leaving the line:"
grep -v '^tx ' "$work/hanging-up/sim.err" || true
grep -q '^rx read-request' "$work/answering/sim.err" || {
    echo "FAIL: the answering panel received no read request"
    status=1
}
exit "$status"
