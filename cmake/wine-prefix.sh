#!/usr/bin/env bash
# The wine prefix of a test run: "start" makes it anew (wineboot -i), so that nothing of an
# earlier run is found in it, and starts its server, persistent so that each test does not start
# one anew; "stop" ends the server and with it the prefix's services, so that nothing of the run
# lingers. Wine's own output goes to a log beside the prefix: the server and services outlive
# this script and would otherwise hold CTest's pipe.
set -euo pipefail
: "${WINEPREFIX:?WINEPREFIX is not set}"
export WINEDEBUG=${WINEDEBUG:--all}
log=$WINEPREFIX.log
case ${1:-} in
start)
    if [ -d "$WINEPREFIX" ]; then
        wineserver -k </dev/null >/dev/null 2>&1 || true
        rm -rf "$WINEPREFIX"
    fi
    mkdir -p "$WINEPREFIX"
    # The server's socket folder goes there.
    [ -z "${TMPDIR:-}" ] || mkdir -p "$TMPDIR"
    : >"$log"
    wineserver -p </dev/null >>"$log" 2>&1
    wineboot -i </dev/null >>"$log" 2>&1 || {
        cat "$log"
        exit 1
    }
    echo "wine prefix $WINEPREFIX ready"
    ;;
stop)
    if [ -d "$WINEPREFIX" ]; then
        wineserver -k </dev/null >>"$log" 2>&1 || true
    fi
    ;;
*)
    echo "usage: $0 start|stop" >&2
    exit 2
    ;;
esac
