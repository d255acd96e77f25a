#!/usr/bin/env bash
# Builds the program, orvexctl and the panel simulator, starts the simulator and then the
# program wired to it through a settings store of its own (the user's own settings are never
# touched), and prints the orvexctl command that reads the simulator.
# With --no-sim the program starts on its own with the user's settings, for a real panel.
# With --sim-only no window starts: the simulator runs for orvexctl until Ctrl+C.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
# Only what this starts: the tests and benchmarks are left to scripts/test.sh.
echo "Building orvex-config, orvexctl and orvex-panel-sim (the first time takes a few minutes)…"
cmake --preset release
cmake --build --preset release -j "$(nproc)" --target orvex-config orvexctl orvex-panel-sim
bin=build/release

if [ "${1:-}" = "--no-sim" ]; then
    exec "$bin/src/app/orvex-config"
fi

work=$(mktemp -d)
sim_pid=""
cleanup() {
    [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# The simulator prints its pseudo-terminal on its first line; --link gives it a stable name.
# --demo: the panel holds a configuration unlike the window's start, so a first read shows.
"$bin/tools/panel-sim/orvex-panel-sim" --demo --link "$work/panel" >"$work/sim.out" \
    2>"$work/sim.log" &
sim_pid=$!
for _ in $(seq 50); do
    [ -s "$work/sim.out" ] && break
    sleep 0.1
done
[ -s "$work/sim.out" ] || { echo "the panel simulator did not start:"; cat "$work/sim.log"; exit 1; }
echo "Panel simulator on $(head -1 "$work/sim.out"); the frames it receives are logged in" \
    "$work/sim.log, removed when the program closes"

# The window keeps its port from its first transfer until it closes: orvexctl reads the
# simulator before that, or with --sim-only.
echo "Read the simulator from another terminal with"
echo "  $bin/tools/orvexctl/orvexctl read -d $work/panel -o before.json"
if [ "${1:-}" = "--sim-only" ]; then
    echo "The simulator runs until Ctrl+C."
    wait "$sim_pid"
    exit 0
fi
echo "(before the window's first ReadConfig., which keeps the port; or run this with --sim-only)"

mkdir -p "$work/config/ORVEX-01"
cat >"$work/config/ORVEX-01/ORVEX-01.conf" <<CONF
[Setting]
Comm%20Port=1

[Ports]
Com1=$work/panel
CONF

XDG_CONFIG_HOME="$work/config" "$bin/src/app/orvex-config"
