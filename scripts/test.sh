#!/usr/bin/env bash
# Builds and runs every test twice: an optimised build, then one under ASan and UBSan.
# Warnings are errors here, as in CI.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh clang-format

echo "=== format ==="
if git rev-parse --git-dir >/dev/null 2>&1; then
    git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror
else
    find src tools tests bench -name '*.cpp' -o -name '*.h' | xargs clang-format --dry-run -Werror
fi
jobs=$(nproc)
for preset in ci-release ci-asan; do
    echo "=== $preset ==="
    cmake --preset "$preset"
    cmake --build --preset "$preset" -j "$jobs"
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ctest --preset "$preset" -j "$jobs"
done
