#!/usr/bin/env bash
# Instructions executed (callgrind's Ir) by one start of the program, from exec to its first
# complete paint and its exit, against the same for bench_startup's floor window, and their
# ratio. The program starts as main() starts it (bench_startup main, through orvex::Startup); the
# floor starts at the size the program's window painted at.
#
# The counts repeat exactly from one run to the next of the same build in the same directory, so a
# change in them is a change of code (or of Qt, fontconfig, the fonts); a rebuild that moves code
# about shifts them by some 0.01 %. Both starts run offscreen, in a bare environment with a fixed
# locale, hash seed and a fresh settings home at a fixed path, with bench/repeatable.cpp preloaded
# (it stops the monotonic clock and fixes the few seeds and thread hand-offs that vary).
#
# For people, not for CI: it takes some 10 s.
#
#   bench/startup-instructions.sh [BUILD_DIR]     (default build/ci-release, built beforehand)
set -euo pipefail
cd "$(dirname "$0")/.."

build=$(realpath "${1:-build/ci-release}")
bench=$build/bench/bench_startup
repeatable=$build/bench/libbench_repeatable.so
for f in "$bench" "$repeatable"; do
    if [ ! -f "$f" ]; then
        echo "no $f: build it first (cmake --build --preset ci-release)" >&2
        exit 1
    fi
done
command -v valgrind >/dev/null || bash scripts/deps.sh valgrind

# A fixed path: the paths in the environment reach the counts.
work=$build/startup-instructions
rm -rf "$work"
mkdir -p "$work"

# Runs its arguments with a settings home as fresh as at a user's first start, and nothing else
# of the caller's environment.
fresh() {
    rm -rf "$work/home" "$work/runtime"
    mkdir -p "$work/home/.config" "$work/runtime"
    chmod 700 "$work/runtime"
    env -i PATH=/usr/bin:/bin LANG=C.UTF-8 HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
        XDG_CACHE_HOME="$work/home/.cache" XDG_RUNTIME_DIR="$work/runtime" \
        QT_QPA_PLATFORM=offscreen QT_HASH_SEED=0 "$@"
}

# Ir of one start under callgrind, from the totals line of its out file (summary in older
# versions of callgrind).
instructions() {
    local name=$1
    shift
    # Under callgrind a start takes a few seconds; one that waits for a timer never ends.
    if ! fresh LD_PRELOAD="$repeatable" timeout 300 valgrind --tool=callgrind \
        --callgrind-out-file="$work/$name.callgrind" --log-file="$work/$name.valgrind.log" \
        "$bench" --quiet "$@" 2>"$work/$name.stderr"; then
        echo "$name: no complete paint under callgrind (a start that waits for a timer never" \
            "ends there); see $work/$name.valgrind.log and $work/$name.stderr" >&2
        exit 1
    fi
    sed -n 's/^\(totals\|summary\): *\([0-9]*\).*/\2/p' "$work/$name.callgrind" | head -n 1
}

# One start outside callgrind tells the size that the floor copies.
read -r _ _ width height < <(fresh "$bench" main 2>"$work/size.stderr" | grep '^painted ') || true
if [ -z "${height:-}" ]; then
    echo "bench_startup main did not paint; see $work/size.stderr" >&2
    exit 1
fi
program=$(instructions program main)
floor=$(instructions floor bare "$width" "$height")

echo "start to first complete paint and exit, ${width}x${height} px, in callgrind's Ir:"
printf 'program (bench_startup main): %13s\n' "$program"
printf 'floor (bench_startup bare):   %13s\n' "$floor"
awk -v p="$program" -v f="$floor" 'BEGIN { printf "ratio: %.3f\n", p / f }'
echo "where they go: callgrind_annotate $work/program.callgrind"
