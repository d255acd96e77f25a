#!/usr/bin/env bash
# orvexctl's bash completion, run as bash runs it: each row is a command line with the cursor at
# its end, and what the completion must offer there (sorted, one space between). A device is
# completed from a folder made here that stands in for /dev.
# Usage: completion.sh COMPLETION-FILE
set -uo pipefail
source "$1"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
touch before.json master.json notes.txt
mkdir configs dev
touch dev/ttyUSB0 dev/ttyACM0

# The completion of a line whose last word is the one being typed (empty after a space).
complete_line() {
    read -ra COMP_WORDS <<<"$1"
    [[ $1 == *' ' ]] && COMP_WORDS+=('')
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _orvexctl
    printf '%s\n' "${COMPREPLY[@]}" | sort | xargs
}

passed=0
failed=0
while IFS='|' read -r line expected; do
    [[ -z $line ]] && continue
    got=$(complete_line "$line")
    if [[ $got == "$expected" ]]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAIL: '$line': expected '$expected', got '$got'"
    fi
done <<'ROWS'
orvexctl |--help --version -h diff find help ports read set-address show write
orvexctl s|set-address show
orvexctl help w|write
orvexctl help write |
orvexctl find dev/ttyA|dev/ttyACM0
orvexctl find -|--help --once -h
orvexctl read --o|--once --output
orvexctl read --ou|--output
orvexctl read -|--any-point-count --device --help --once --output --port --quiet -d -h -o -p -q
orvexctl write master.json --|--address --device --help --once --port --quiet --verify
orvexctl show --|--cell --format --help
orvexctl show --format |csv html legends markdown text
orvexctl show --format legends --cell |
orvexctl show |before.json configs dev master.json
orvexctl write m|master.json
orvexctl read -o |before.json configs dev master.json
orvexctl diff |before.json configs dev master.json panel
orvexctl diff before.json p|panel
orvexctl read -d dev/tty|dev/ttyACM0 dev/ttyUSB0
orvexctl write master.json --device dev/ttyU|dev/ttyUSB0
orvexctl ports --bind 3 dev/ttyA|dev/ttyACM0
orvexctl set-address 7 --from |
orvexctl read -p |
orvexctl frobnicate |
ROWS
echo "$passed passed, $failed failed"
((failed == 0))
