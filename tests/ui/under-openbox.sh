#!/usr/bin/env bash
# Runs a test on a virtual X screen of its own, managed by openbox, as a user's desktop would.
# Usage: under-openbox.sh WIDTHxHEIGHT SCALE COMMAND [ARG ...]
# Exits 77 (skipped) when Xvfb or openbox is missing, unless CI=true, where that is a failure.
set -euo pipefail
size=$1 scale=$2
shift 2
for tool in Xvfb openbox; do
    if ! command -v "$tool" >/dev/null; then
        echo "$tool is not installed" >&2
        [ "${CI:-}" = "true" ] && exit 1
        exit 77
    fi
done
scratch=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number once it accepts clients.
exec 3>"$scratch/display"
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do
    [ -s "$scratch/display" ] && break
    sleep 0.1
done
[ -s "$scratch/display" ] || { cat "$scratch/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$scratch/display")"

# openbox runs its --startup command once it manages the screen.
HOME="$scratch" openbox --sm-disable --startup "touch $scratch/wm-ready" \
    >"$scratch/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
    [ -e "$scratch/wm-ready" ] && break
    sleep 0.1
done
[ -e "$scratch/wm-ready" ] || { cat "$scratch/openbox.log" >&2; exit 1; }

QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$scale" "$@"
