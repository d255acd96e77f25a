#!/usr/bin/env bash
# Builds the whole project with Clang under ASan and UBSan (warnings as errors), then runs each
# fuzz target for FUZZ_SECONDS (default 60) on a copy of its seeds, so that nothing new is
# written into the tree. Any finding fails the script; its input is kept in build/fuzz/findings.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh clang libclang-rt-14-dev

seconds=${FUZZ_SECONDS:-60}
jobs=$(nproc)
echo "=== fuzz: Clang build ==="
cmake --preset fuzz
cmake --build --preset fuzz -j "$jobs"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
findings=build/fuzz/findings
status=0
for target in fuzz_config fuzz_frames fuzz_link; do
    echo "=== $target, ${seconds} s ==="
    cp -r "tests/fuzz/corpus/$target" "$work/$target"
    mkdir -p "$work/artifacts-$target"
    log="$work/$target.log"
    if ! UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "build/fuzz/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 \
        -error_exitcode=77 -timeout_exitcode=77 -artifact_prefix="$work/artifacts-$target/" \
        "$work/$target" >"$log" 2>&1; then
        tail -n 40 "$log"
        mkdir -p "$findings"
        cp -r "$work/artifacts-$target/." "$findings/"
        echo "$target: FINDING, input kept in $findings"
        status=1
        continue
    fi
    grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n 1
    grep -E '^Done [0-9]+ runs' "$log" | tail -n 1
done
exit "$status"
