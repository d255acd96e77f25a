#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
# Usage: scripts/deps.sh [extra-package ...]
set -euo pipefail

packages=(cmake g++ make qt6-base-dev qt6-serialport-dev libgl-dev "$@")
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
# Another apt may be running (an unattended upgrade): wait for it, within a bound, rather than
# fail at once. apt's own timeout covers one that starts between the two.
wait_for_apt=600
bash "$(dirname "$0")/apt-wait.sh" "$wait_for_apt"
$sudo apt-get -o DPkg::Lock::Timeout="$wait_for_apt" update
$sudo apt-get -o DPkg::Lock::Timeout="$wait_for_apt" install -y --no-install-recommends \
    "${missing[@]}"
