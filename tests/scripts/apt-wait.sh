#!/usr/bin/env bash
# scripts/apt-wait.sh against a lock file of its own, held as another apt would hold dpkg's:
# it waits while the lock is held and says for what, goes on once it is free, and gives up,
# saying so, when the bound passes first.
# Usage: apt-wait.sh SCRIPT
set -uo pipefail
script=$1
work=$(mktemp -d)
holder=""
trap '[ -n "$holder" ] && kill "$holder" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
# Holds the lock for $1 seconds as apt does, with fcntl, in one process that then becomes
# `sleep` (the lock stays with it) and that the trap can end.
hold() {
    python3 -c 'import fcntl, os, sys
fd = os.open(sys.argv[1], os.O_RDWR)
os.set_inheritable(fd, True)
fcntl.lockf(fd, fcntl.LOCK_EX)
os.execvp("sleep", ["sleep", sys.argv[2]])' "$work/lock-frontend" "$1" >/dev/null 2>&1 &
    holder=$!
    sleep 0.3
}
export ORVEX_APT_LOCKS="$work/absent $work/lock-frontend"
touch "$work/lock-frontend"

# Nothing holds it: no wait, no word.
out=$(bash "$script" 5 2>&1) || fail "a free lock: exit $?: $out"
[ -z "$out" ] || fail "a free lock: said '$out'"

# Held for 2 s: waited for, named, and then left.
hold 2
start=$SECONDS
out=$(bash "$script" 20 2>&1) || fail "a lock held 2 s: exit $?: $out"
[ $((SECONDS - start)) -ge 1 ] || fail "a lock held 2 s: did not wait: $out"
[[ $out == *"Waiting for sleep (pid $holder"*"$work/lock-frontend"*"up to 20 s"* ]] ||
    fail "a lock held 2 s: did not say what it waits for: $out"
[[ $out == *"it has finished"* ]] || fail "a lock held 2 s: did not say it went on: $out"
wait "$holder"

# Held past the bound: given up on, not waited for without end.
hold 30
start=$SECONDS
out=$(bash "$script" 1 2>&1) && fail "a lock held past the bound: exit 0: $out"
[ $((SECONDS - start)) -lt 10 ] || fail "a lock held past the bound: waited on"
[[ $out == *"Gave up after 1 s: sleep (pid $holder) still holds $work/lock-frontend"* ]] ||
    fail "a lock held past the bound: did not say so: $out"
echo "PASS"
