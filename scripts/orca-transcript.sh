#!/usr/bin/env bash
# Runs the Orca screen reader over orvex-config on a screen of its own and writes down what it
# said after each key:
#
#   scripts/orca-transcript.sh BUILD_DIR KEYS_FILE OUT_DIR
#
# BUILD_DIR is a build tree (e.g. build/ci-release). Everything runs privately: an Xvfb screen
# on a free display, a D-Bus session with its own accessibility bus, openbox, the panel
# simulator (--demo) bound to Com1 through a settings folder of its own, the window with a HOME
# of its own, and Orca logging to OUT_DIR/orca.raw. Every process is started, and stopped, by
# its PID only: other Orca instances and simulators on the machine are left alone.
#
# KEYS_FILE has one step a line; '#' starts a comment:
#   KEYS [WAIT]     xdotool key names (ctrl+Next, space, Tab, alt+r …), then seconds to wait
#                   (default 0.8)
#   type TEXT       types TEXT
#   file PATH       types PATH and Return, e.g. into a file dialog's name field
#   wait SECONDS    waits, sending nothing
#   focus           notes the window the X server gives keys to
# In TEXT and PATH, $WORK is the run's private folder (it holds the HOME, so a file saved there
# can be opened again by a later step).
#
# OUT_DIR/transcript.txt lists each step with the SPEECH OUTPUT lines Orca logged after it and
# before the next step, how long after the step Orca handled its last event from the window
# (how long it stays busy), and the tracebacks and ERROR lines it logged meanwhile.
# ORCA_APP=PROGRAM runs PROGRAM instead of the window, to try Orca on a small test program.
# ORCA_OPENBOX_ARGS are given to openbox (--debug-focus logs why focus went where it did).
# Orca runs once per user: the run waits for any other Orca of the same user to end.
set -euo pipefail

if [ $# -ne 3 ]; then
    echo "usage: $0 BUILD_DIR KEYS_FILE OUT_DIR" >&2
    exit 2
fi
build=$(realpath "$1")
keys=$(realpath "$2")
mkdir -p "$3"
out=$(realpath "$3")
app=${ORCA_APP:-$build/src/app/orvex-config}
sim=$build/tools/panel-sim/orvex-panel-sim
for tool in Xvfb dbus-run-session openbox orca xdotool script python3; do
    command -v "$tool" >/dev/null || { echo "$0: $tool is not installed" >&2; exit 1; }
done

# Inside the private D-Bus session: everything but the X server.
if [ "${ORCA_TRANSCRIPT_INNER:-}" = 1 ]; then
    work=$ORCA_TRANSCRIPT_WORK
    pids=()
    # A PID and its descendants, found by parent PID: Orca under script(1), the accessibility
    # bus and its registry under the bus launcher.
    # shellcheck disable=SC2317 # reached through the trap
    tree() {
        local child
        for child in $(pgrep -P "$1" 2>/dev/null); do tree "$child"; done
        echo "$1"
    }
    # shellcheck disable=SC2317 # reached through the trap
    stop_all() {
        local i all=() some
        for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
            mapfile -t some < <(tree "${pids[i]}")
            all+=("${some[@]}")
        done
        kill "${all[@]}" 2>/dev/null || true
        sleep 0.5
        kill -KILL "${all[@]}" 2>/dev/null || true
    }
    trap stop_all EXIT
    trap 'exit 1' INT TERM HUP
    echo $$ >"$work/inner.pid"

    /usr/libexec/at-spi-bus-launcher --launch-immediately >"$out/at-spi.log" 2>&1 &
    pids+=($!)
    sleep 1
    # shellcheck disable=SC2086 # options, a word each
    openbox ${ORCA_OPENBOX_ARGS:-} >"$out/openbox.log" 2>&1 &
    pids+=($!)
    # The window is to be framed and activated by the window manager, so it must be up first.
    for _ in $(seq 50); do xdotool get_num_desktops >/dev/null 2>&1 && break; sleep 0.1; done
    "$sim" --demo --link "$work/panel" >"$out/sim.out" 2>"$out/sim.log" &
    pids+=($!)
    for _ in $(seq 50); do [ -e "$work/panel" ] && break; sleep 0.1; done
    mkdir -p "$work/config/ORVEX-01"
    printf '[Setting]\nComm%%20Port=1\n\n[Ports]\nCom1=%s\n' "$work/panel" \
        >"$work/config/ORVEX-01/ORVEX-01.conf"
    HOME=$work/home XDG_CONFIG_HOME=$work/config QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
        "$app" >"$out/app.log" 2>&1 &
    app_pid=$!
    pids+=("$app_pid")
    window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$app_pid" | head -n 1) ||
        true
    [ -n "$window" ] || { echo "$0: the window did not appear" >&2; exit 1; }
    timeout 5 xdotool windowactivate --sync "$window" ||
        echo "$0: the window could not be activated" >&2
    sleep 2
    # Orca will not start while another Orca of the same user runs anywhere on the machine
    # (and --replace would kill that one): wait for it to end, and try again if two of these
    # runs start at once.
    started=""
    for attempt in 1 2 3 4 5; do
        for i in $(seq 600); do
            pgrep -u "$(id -u)" -x orca >/dev/null || break
            [ "$i" = 1 ] && echo "$0: waiting for another Orca of this user to end" >&2
            sleep 0.5
        done
        # script(1) gives Orca a terminal, so that its log is written line by line.
        HOME=$work/home XDG_CONFIG_HOME=$work/config \
            script -qfc "orca --debug-file=/dev/stdout" "$out/orca.raw" >/dev/null 2>&1 &
        orca_pid=$!
        for _ in $(seq 300); do
            if grep -q "SPEECH OUTPUT: 'Screen reader on.'" "$out/orca.raw" 2>/dev/null; then
                started=1
                break
            fi
            kill -0 "$orca_pid" 2>/dev/null || break
            sleep 0.1
        done
        [ -n "$started" ] && break
        kill "$orca_pid" 2>/dev/null || true
        wait "$orca_pid" 2>/dev/null || true
        sleep $((RANDOM % 5 + attempt))
    done
    [ -n "$started" ] || { echo "$0: Orca did not start; see $out/orca.raw" >&2; exit 1; }
    pids+=("$orca_pid")
    sleep 3

    : >"$out/steps.tsv"
    mark() { printf '%s\t%s\n' "$(date +%H:%M:%S.%6N)" "$1" >>"$out/steps.tsv"; }
    while IFS= read -r line || [ -n "$line" ]; do
        line=${line%%#*}
        read -r verb rest <<<"$line" || true
        [ -n "${verb:-}" ] || continue
        case $verb in
        type | file)
            text=${rest//\$WORK/$work}
            mark "$verb $text"
            xdotool type --delay 40 -- "$text"
            [ "$verb" = file ] && xdotool key --delay 150 Return
            sleep 0.8
            ;;
        wait)
            sleep "$rest"
            ;;
        focus)
            # What the X server gives keys to now, for the transcript.
            mark "focus: $(xdotool getwindowfocus getwindowname 2>&1 | tr '\n' ' ')"
            ;;
        *)
            mark "$verb"
            xdotool key --delay 150 "$verb"
            sleep "${rest:-0.8}"
            ;;
        esac
    done <"$keys"
    mark "(end)"
    exit 0
fi

work=$(mktemp -d /tmp/orca-transcript.XXXXXX)
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
xvfb=""
bus=""
finish() {
    if [ -n "$bus" ] && kill -0 "$bus" 2>/dev/null; then
        if [ -s "$work/inner.pid" ]; then kill "$(cat "$work/inner.pid")" 2>/dev/null || true; fi
        wait "$bus" 2>/dev/null || true
    fi
    if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap finish EXIT
trap 'exit 1' INT TERM HUP

# Xvfb picks a free display and writes its number to fd 3.
Xvfb -displayfd 3 -screen 0 1366x900x24 -nolisten tcp 3>"$work/display" >"$out/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do grep -q '[0-9]' "$work/display" && break; sleep 0.1; done
display=$(tr -dc 0-9 <"$work/display")
[ -n "$display" ] || { echo "$0: Xvfb did not start" >&2; exit 1; }

DISPLAY=:$display XDG_RUNTIME_DIR=$work/runtime ORCA_TRANSCRIPT_INNER=1 \
    ORCA_TRANSCRIPT_WORK=$work GTK_MODULES=gail:atk-bridge \
    dbus-run-session -- bash "$0" "$build" "$keys" "$out" &
bus=$!
wait "$bus" || { echo "$0: the run failed; see $out" >&2; exit 1; }
bus=""

python3 - "$out" "$(basename "$app")" <<'EOF'
import re, sys
out, app = sys.argv[1], sys.argv[2]
stamp = re.compile(r'^(\d\d):(\d\d):(\d\d\.\d+) - ')

def seconds(h, m, s):
    return int(h) * 3600 + int(m) * 60 + float(s)

steps = []
for row in open(f'{out}/steps.tsv', encoding='utf-8'):
    t, label = row.rstrip('\n').split('\t', 1)
    steps.append({'t': seconds(*t.split(':')), 'label': label})
steps.insert(0, {'t': -1.0, 'label': '(before the first step)'})
for s in steps:
    s.update(speech=[], last=None, events=0, tracebacks=0, braille=0, errors=0)
start = steps[0]

now, previous, day = 0.0, 0.0, 0.0
in_event = in_traceback = False
at = 0
current = start
for line in open(f'{out}/orca.raw', encoding='utf-8', errors='replace'):
    line = line.rstrip('\r\n')
    m = stamp.match(line)
    if m:
        t = seconds(*m.groups())
        if t + day < previous - 43200:  # past midnight
            day += 86400
        now = previous = t + day
        while at + 1 < len(steps) and steps[at + 1]['t'] <= now:
            at += 1
        current = steps[at]
    if line.startswith('vvvvv PROCESS OBJECT EVENT'):
        in_event, event_app = True, None
    elif line.startswith('^^^^^ PROCESS OBJECT EVENT'):
        if event_app == app:
            current['events'] += 1
            current['last'] = now
        in_event = False
    elif in_event and event_app is None and "app.name='" in line:
        event_app = line.split("app.name='", 1)[1].split("'", 1)[0]
    if 'SPEECH OUTPUT:' in line:
        current['speech'].append(line.split('SPEECH OUTPUT: ', 1)[1])
    # Without a braille display every braille refresh logs a traceback; counted apart.
    if line.startswith('Traceback (most recent call last)'):
        current['tracebacks'] += 1
        in_traceback = True
    elif in_traceback and 'brlapi' in line:
        current['tracebacks'] -= 1
        current['braille'] += 1
        in_traceback = False
    elif not line.strip():
        in_traceback = False
    if re.search(r'(^|\s)ERROR\b', line):
        current['errors'] += 1

with open(f'{out}/transcript.txt', 'w', encoding='utf-8') as f:
    for n, s in enumerate(steps):
        if s['label'] == '(end)':
            break
        f.write(f"[{n}] {s['label']}\n")
        for said in s['speech']:
            f.write(f'    {said}\n')
        busy = 'no event from the window' if s['last'] is None or s['t'] < 0 \
            else f"last event from the window handled {s['last'] - s['t']:.2f} s after"
        f.write(f"    -- {busy}; {s['events']} events; "
                f"{s['tracebacks']} tracebacks, {s['errors']} ERROR lines"
                f" (and {s['braille']} braille tracebacks)\n")
EOF
echo "Transcript: $out/transcript.txt (Orca's log: $out/orca.raw)"
