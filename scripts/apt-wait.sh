#!/usr/bin/env bash
# Waits while another apt or dpkg runs (an unattended upgrade, a package manager), which holds
# their locks; apt-get would fail at once with exit 100. Gives up after a bound.
# Usage: scripts/apt-wait.sh [seconds, default 600]
# ORVEX_APT_LOCKS (space-separated paths) replaces the lock files watched, for the tests.
set -euo pipefail

bound=${1:-600}
read -ra locks <<<"${ORVEX_APT_LOCKS:-/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock \
/var/lib/apt/lists/lock /var/cache/apt/archives/lock}"

# "LOCK PID" of the first lock a process holds, from /proc/locks (readable by every user: no
# root needed, and no package). Its sixth field is MAJOR:MINOR:INODE.
holder() {
    local lock inode pid
    for lock in "${locks[@]}"; do
        [ -e "$lock" ] || continue
        inode=$(stat -L -c %i "$lock")
        # A line with "->" is a process waiting for a lock, not holding it.
        pid=$(awk -v ino="$inode" \
            '$2 != "->" { n = split($6, f, ":"); if (f[n] == ino) { print $5; exit } }' /proc/locks)
        if [ -n "$pid" ]; then
            echo "$lock $pid"
            return 0
        fi
    done
    return 1
}

waited=0
while held=$(holder); do
    lock=${held% *}
    pid=${held##* }
    name=$(cat "/proc/$pid/comm" 2>/dev/null || echo "a program")
    if [ "$waited" -ge "$bound" ]; then
        echo "Gave up after ${bound} s: $name (pid $pid) still holds $lock. Let it finish, or stop it, and run this again." >&2
        exit 1
    fi
    [ "$waited" -eq 0 ] &&
        echo "Waiting for $name (pid $pid) to finish: it holds $lock, and apt cannot install while it does (up to ${bound} s)…"
    sleep 1
    waited=$((waited + 1))
done
[ "$waited" -eq 0 ] || echo "…it has finished, after ${waited} s."
