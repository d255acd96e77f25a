# shellcheck shell=bash
# Sourced by the wine end-to-end tests: panel simulators on pseudo-terminals, each linked into
# the wine prefix as a COM port, all stopped and unlinked when the test's shell exits.
# start_panel SIMULATOR FOLDER COMn [OPTION...]: FOLDER/panel links the simulator's terminal,
# FOLDER/sim.out and FOLDER/sim.err keep what it prints and logs.
panel_pids=()
panel_links=()
stop_panels() {
    local pid link
    for pid in "${panel_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    for link in "${panel_links[@]}"; do
        rm -f "$link"
    done
}
trap stop_panels EXIT

start_panel() {
    local sim=$1 folder=$2 com=$3
    shift 3
    mkdir -p "$folder" "$WINEPREFIX/dosdevices"
    "$sim" --link "$folder/panel" "$@" >"$folder/sim.out" 2>"$folder/sim.err" &
    panel_pids+=($!)
    local _
    for _ in $(seq 50); do
        [ -s "$folder/sim.out" ] && break
        sleep 0.1
    done
    local pty
    pty=$(head -n 1 "$folder/sim.out")
    if [ ! -c "$pty" ]; then
        echo "FAIL: the simulator gave no pseudo-terminal: $(cat "$folder/sim.out" "$folder/sim.err")"
        exit 1
    fi
    local link=$WINEPREFIX/dosdevices/${com,,}
    ln -sfn "$pty" "$link"
    panel_links+=("$link")
    echo "simulator $* on $pty, ${com^^} in $WINEPREFIX"
}
