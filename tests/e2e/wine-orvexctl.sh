#!/usr/bin/env bash
# orvexctl.exe under wine and the Linux orvexctl, in turn, against one Linux panel simulator on
# a pseudo-terminal, which the wine prefix knows as COM5. read, diff and write --verify must end
# with the same status, print the same standard output (line endings aside) and the same
# messages (the port's name aside), write the same file, and send the panel the same frames.
# Usage: wine-orvexctl.sh SIMULATOR LINUX-ORVEXCTL ORVEXCTL.EXE WORK-FOLDER
# (run by CTest, with the environment of cmake/WineTests.cmake).
set -euo pipefail
[ $# -eq 4 ] || {
    echo "usage: $0 SIMULATOR LINUX-ORVEXCTL ORVEXCTL.EXE WORK-FOLDER" >&2
    exit 2
}
sim=$1
linux_ctl=$2
win_ctl=$3
work=$4
wine_run=$(cd "$(dirname "$0")/../../cmake" && pwd)/wine-run.sh
: "${WINEPREFIX:?WINEPREFIX is not set: run it through CTest}"

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
die() {
    echo "FAIL: $*"
    exit 1
}
for program in "$sim" "$linux_ctl"; do
    [ -x "$program" ] || die "no $program: build the ci-release preset of this tree first"
done
[ -f "$win_ctl" ] || die "no $win_ctl"

rm -rf "$work"
mkdir -p "$work/linux" "$work/windows" "$work/config"
# shellcheck source=wine-panel.sh
source "$(dirname "$0")/wine-panel.sh"
# The demonstration image: inputs that differ from one another, so that a shifted or lost byte
# shows in what is read back.
start_panel "$sim" "$work" COM5 --demo

# What the simulator logged receiving from line $1 on.
frames_since() { tail -n +"$1" "$work/sim.err"; }
next_line() { echo $(($(wc -l <"$work/sim.err") + 1)); }

# compare NAME ARGS...: runs orvexctl ARGS on Linux (PORT replaced by the link's path) and then
# orvexctl.exe (PORT replaced by COM5), each in a folder of its own, and compares what they did.
compare() {
    local name=$1
    shift
    local linux_args=() windows_args=() a
    for a in "$@"; do
        linux_args+=("${a//PORT/$work/panel}")
        windows_args+=("${a//PORT/COM5}")
    done
    local from linux_status=0 windows_status=0
    from=$(next_line)
    (cd "$work/linux" && XDG_CONFIG_HOME=$work/config "$linux_ctl" "${linux_args[@]}") \
        >"$work/linux/$name.out" 2>"$work/linux/$name.err" || linux_status=$?
    frames_since "$from" >"$work/linux/$name.frames"
    from=$(next_line)
    (cd "$work/windows" && "$wine_run" "$win_ctl" "${windows_args[@]}") \
        >"$work/windows/$name.out" 2>"$work/windows/$name.err" || windows_status=$?
    frames_since "$from" >"$work/windows/$name.frames"

    echo "=== $name: orvexctl $* ==="
    echo "--- Linux, status $linux_status:"
    cat "$work/linux/$name.out" "$work/linux/$name.err"
    echo "--- Windows, status $windows_status:"
    cat "$work/windows/$name.out" "$work/windows/$name.err"
    [ "$linux_status" = "$windows_status" ] ||
        fail "$name: status $windows_status on Windows, $linux_status on Linux"
    tr -d '\r' <"$work/windows/$name.out" >"$work/windows/$name.out.lf"
    cmp -s "$work/linux/$name.out" "$work/windows/$name.out.lf" ||
        fail "$name: standard output differs: $(diff "$work/linux/$name.out" \
            "$work/windows/$name.out.lf")"
    tr -d '\r' <"$work/windows/$name.err" | sed "s|COM5|PORT|g; s|Com5|PORT|g" \
        >"$work/windows/$name.err.lf"
    sed "s|$work/panel|PORT|g" "$work/linux/$name.err" >"$work/linux/$name.err.lf"
    cmp -s "$work/linux/$name.err.lf" "$work/windows/$name.err.lf" ||
        fail "$name: messages differ: $(diff "$work/linux/$name.err.lf" \
            "$work/windows/$name.err.lf")"
    [ -s "$work/linux/$name.frames" ] || fail "$name: the panel received nothing from Linux"
    if cmp -s "$work/linux/$name.frames" "$work/windows/$name.frames"; then
        echo "--- the same $(wc -l <"$work/linux/$name.frames") frames on the wire"
    else
        fail "$name: different frames on the wire: $(diff "$work/linux/$name.frames" \
            "$work/windows/$name.frames")"
    fi
    return 0
}

# Same file content, line endings aside.
same_file() {
    tr -d '\r' <"$work/windows/$1" | cmp -s "$work/linux/$1" - ||
        fail "$1 differs: $(tr -d '\r' <"$work/windows/$1" | diff "$work/linux/$1" -)"
}

compare read read -d PORT -o panel.json
same_file panel.json
[ -s "$work/linux/panel.json" ] || die "the Linux orvexctl read nothing"

# An edit as by hand: another flash rate.
sed 's/"flashRateMs": 500,/"flashRateMs": 250,/' "$work/linux/panel.json" >"$work/edited.json"
cmp -s "$work/linux/panel.json" "$work/edited.json" && die "the edit changed nothing"
cp "$work/edited.json" "$work/linux/edited.json"
cp "$work/edited.json" "$work/windows/edited.json"

compare diff-before diff panel edited.json -d PORT
grep -q . "$work/linux/diff-before.out" || fail "diff-before: no difference reported"
compare write write edited.json -d PORT --verify
images=$(grep -c '^image ' "$work/sim.out" || true)
[ "$images" = 2 ] || fail "the panel took $images images, not one from each"
[ "$(grep '^image ' "$work/sim.out" | sort -u | wc -l)" = 1 ] ||
    fail "the two writes put different images on the panel: $(grep '^image ' "$work/sim.out")"
compare diff-after diff panel edited.json -d PORT

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "orvexctl.exe under wine and orvexctl on Linux agree"
