#!/usr/bin/env bash
# Builds and runs every test twice: an optimised build, then one under ASan and UBSan.
# Warnings are errors here, as in CI. Then the Windows build and its tests under wine
# (scripts/windows/test.sh; Qt for Windows is built the first time only). Then the Clang build
# and the fuzz targets (scripts/fuzz.sh): always, so that every run proves Clang builds
# everything, but for 5 s a target unless CI=true (60 s) or FUZZ_SECONDS says otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."

# Xvfb and openbox: the window tests that need a real window manager run under them; D-Bus,
# the AT-SPI bus and pyatspi: the screen-reader test; pdftotext: the printed sheet's test; the
# DejaVu Sans faces: the font the window's layout was made for.
bash scripts/deps.sh clang-format xvfb openbox dbus at-spi2-core python3-pyatspi poppler-utils \
    fonts-dejavu-core fonts-dejavu-extra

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

echo "=== windows ==="
JOBS=$jobs bash scripts/windows/test.sh

if [ "${CI:-}" = "true" ]; then
    fuzz_default=60
else
    fuzz_default=5
fi
FUZZ_SECONDS=${FUZZ_SECONDS:-$fuzz_default} bash scripts/fuzz.sh

# Permissions mean nothing to root, so the tests of unreadable and unwritable settings and of a
# device the user may not open run once more as an ordinary user when this runs as root (as CI
# does).
if [ "$(id -u)" -eq 0 ] && id nobody >/dev/null 2>&1 && command -v runuser >/dev/null; then
    echo "=== settings tests as user nobody ==="
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    chmod 755 "$scratch"
    install -d -o nobody "$scratch/home"
    cp build/ci-release/tests/port/tst_portsettings build/ci-release/tests/port/tst_qtserialport \
        build/ci-release/tests/ui/tst_setupdialog "$scratch/"
    for t in tst_portsettings tst_qtserialport tst_setupdialog; do
        runuser -u nobody -- env HOME="$scratch/home" TMPDIR="$scratch/home" \
            XDG_RUNTIME_DIR="$scratch/home" QT_QPA_PLATFORM=offscreen "$scratch/$t"
    done
fi

# In CI, the packages too: the Debian ones built twice and compared, linted, validated,
# installed, started and purged; the Windows zip and installer checked under wine.
if [ "${CI:-}" = "true" ]; then
    echo "=== package ==="
    bash scripts/package-check.sh
fi
