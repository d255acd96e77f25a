#!/usr/bin/env bash
# The port contract test under wine: the Linux simulator on a pseudo-terminal, linked into the
# wine prefix as COM7, leaves the line when the read request arrives; tst_portcontract.exe is
# told COM7.
# Usage: wine-port-contract.sh SIMULATOR TST_PORTCONTRACT.EXE WORK-FOLDER
# (run by CTest, with the environment of cmake/WineTests.cmake).
set -euo pipefail
[ $# -eq 3 ] || {
    echo "usage: $0 SIMULATOR TST_PORTCONTRACT.EXE WORK-FOLDER" >&2
    exit 2
}
sim=$1
test_program=$2
work=$3
here=$(cd "$(dirname "$0")" && pwd)
: "${WINEPREFIX:?WINEPREFIX is not set: run it through CTest}"
[ -x "$sim" ] || {
    echo "FAIL: no $sim: build the ci-release preset of this tree first"
    exit 1
}
rm -rf "$work"
mkdir -p "$work"
# shellcheck source=../e2e/wine-panel.sh
source "$here/../e2e/wine-panel.sh"
start_panel "$sim" "$work" COM7 --hang-up-on read-request
status=0
ORVEX_CONTRACT_DEVICE=COM7 "$here/../../cmake/wine-run.sh" "$test_program" || status=$?
echo "--- what the simulator received:"
grep -v '^tx ' "$work/sim.err" || true
exit "$status"
