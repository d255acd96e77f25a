#!/usr/bin/env bash
# How long `orvexctl find` takes over many ports against over one silent port: PORTS/2
# simulators that answer and PORTS/2 that never do, all probed at once, against 1 that never
# does. A silent port costs the read's whole time limit (4 s), so that is the floor; the aim is
# at most 1.1 times it. With CHATTER=1 one of the silent ones talks instead (20 bytes every
# 100 ms, as a GPS would), which must hold nothing up.
#
# For people, not for CI: it takes some 15 s.
#
#   [PORTS=48] [CHATTER=0] bench/find-ports.sh [BUILD_DIR] [RUNS]
#                                             (default build/ci-release, built beforehand; 3)
set -euo pipefail
cd "$(dirname "$0")/.."

build=$(realpath "${1:-build/ci-release}")
runs=${2:-3}
sim=$build/tools/panel-sim/orvex-panel-sim
ctl=$build/tools/orvexctl/orvexctl
for f in "$sim" "$ctl"; do
    [ -x "$f" ] || {
        echo "no $f: build it first (cmake --build --preset ci-release)" >&2
        exit 1
    }
done

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
export XDG_CONFIG_HOME=$work/config

half=$((${PORTS:-48} / 2))
ports=()
for i in $(seq "$half"); do
    "$sim" --link "$work/answers-$i" --address "$i" >/dev/null 2>&1 &
    pids+=($!)
    talk=()
    [ "${CHATTER:-0}" = 1 ] && [ "$i" = 1 ] && talk=(--chatter 100)
    "$sim" --link "$work/silent-$i" --no-reply "${talk[@]}" >/dev/null 2>&1 &
    pids+=($!)
    ports+=("$work/answers-$i" "$work/silent-$i")
done
"$sim" --link "$work/alone" --no-reply >/dev/null 2>&1 &
pids+=($!)
for p in "${ports[@]}" "$work/alone"; do
    for _ in $(seq 50); do [ -e "$p" ] && break; sleep 0.1; done
done

# One run of find, in milliseconds; the number of panels it listed must be $2.
time_find() {
    local expected=$1
    shift
    local start end found
    start=$(date +%s%N)
    found=$(timeout 60 "$ctl" find "$@" 2>/dev/null | wc -l) || true
    end=$(date +%s%N)
    [ "$found" -eq "$expected" ] || {
        echo "find listed $found panels, not $expected" >&2
        exit 1
    }
    echo $(((end - start) / 1000000))
}

printf '%-28s %8s %8s %8s\n' "find over" min median max
summary() {
    sort -n | awk -v name="$1" '{ v[NR] = $1 } END {
        printf "%-28s %6d ms %6d ms %6d ms\n", name, v[1], v[int((NR + 1) / 2)], v[NR] }'
}
one=$(for _ in $(seq "$runs"); do time_find 0 "$work/alone"; done)
many=$(for _ in $(seq "$runs"); do time_find "$half" "${ports[@]}"; done)
summary "1 silent port" <<<"$one"
summary "$((half * 2)) ports ($half answer)" <<<"$many"
awk -v a="$(sort -n <<<"$one" | sed -n "$(((runs + 1) / 2))p")" \
    -v b="$(sort -n <<<"$many" | sed -n "$(((runs + 1) / 2))p")" \
    'BEGIN { printf "ratio of the medians: %.2f (aim: at most 1.10)\n", b / a }'
