#!/usr/bin/env bash
# The emulator through which CTest runs a cross-built program: under wine, in the WINEPREFIX that
# the test's environment names. With ORVEX_QTEST_LOG set, the program is a QtTest one: under wine
# its console output is lost, so it writes its results to that file, which is then shown.
set -euo pipefail
: "${WINEPREFIX:?WINEPREFIX is not set: run the tests through CTest}"
export WINEDEBUG=${WINEDEBUG:--all}
# The folders of the DLLs, as Windows paths on drive Z:, the Linux root.
if [ -n "${ORVEX_WINE_DLL_DIRS:-}" ]; then
    WINEPATH=$(sed 's|^|Z:|; s|:/|;Z:/|g' <<<"$ORVEX_WINE_DLL_DIRS")
    export WINEPATH
fi
# Wine keeps the Linux side's QT_ variables from Windows programs, but hands WINEQT_NAME on as
# QT_NAME: so a test's QT_QPA_PLATFORM, say, reaches the program as it does on Linux.
while IFS= read -r name; do
    export "WINE$name=${!name}"
done < <(compgen -e | grep '^QT_' || true)
program=$1
shift
if [ -z "${ORVEX_QTEST_LOG:-}" ]; then
    exec wine "$program" "$@"
fi
rm -f "$ORVEX_QTEST_LOG"
status=0
wine "$program" "$@" -o "$ORVEX_QTEST_LOG,txt" || status=$?
if [ -f "$ORVEX_QTEST_LOG" ]; then
    cat "$ORVEX_QTEST_LOG"
else
    echo "wine-run: $(basename "$program") wrote no results (exit status $status)"
    [ "$status" -ne 0 ] || status=1
fi
exit "$status"
