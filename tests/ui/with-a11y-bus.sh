#!/usr/bin/env bash
# Runs a command with an accessibility bus of its own on the current D-Bus session, as a desktop
# that has a screen reader on starts it, and stops the bus afterwards.
# Usage: with-a11y-bus.sh COMMAND [ARG ...]
set -euo pipefail
launcher=/usr/libexec/at-spi-bus-launcher
if [ ! -x "$launcher" ]; then
    echo "$launcher is not installed" >&2
    [ "${CI:-}" = "true" ] && exit 1
    exit 77
fi
"$launcher" --launch-immediately >/dev/null 2>&1 &
bus=$!
trap 'kill "$bus" 2>/dev/null || true; wait "$bus" 2>/dev/null || true' EXIT
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$@"
