#!/usr/bin/env bash
# Builds the Debian package, validates its desktop entry and metainfo, installs it system-wide
# and checks that both programs start from the PATH. Meant for CI (root on a fresh Debian 12);
# elsewhere it installs with sudo.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh desktop-file-utils appstream
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Through a file, not tee /dev/stderr: that would truncate a log that stderr is redirected to.
bash scripts/package.sh | tee "$work/package.out"
deb=$(tail -n 1 "$work/package.out")

fail() {
    echo "package check: $*" >&2
    exit 1
}

# One version everywhere: the project's, the package's, the metainfo's and the simulator's.
version=$(sed -n 's/^project(orvex-config VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || fail "no version in CMakeLists.txt"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package is not version $version"

echo "=== validate ==="
contents=$work/contents
dpkg-deb -x "$deb" "$contents"
desktop-file-validate "$contents/usr/share/applications/org.orvex01.orvexconfig.desktop"
metainfo=$contents/usr/share/metainfo/org.orvex01.orvexconfig.metainfo.xml
appstreamcli validate --no-net --pedantic --strict "$metainfo"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo has no release $version"

echo "=== install ==="
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
# --reinstall, or a package of the same version already installed would be the one checked.
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --reinstall "./$deb"
command -v orvex-config || fail "orvex-config is not on the PATH"
command -v orvex-panel-sim || fail "orvex-panel-sim is not on the PATH"
command -v orvexctl || fail "orvexctl is not on the PATH"

echo "=== start ==="
# Still running when timeout ends it (124) means it came up; a missing library or a crash
# ends it sooner with another status.
status=0
QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work" \
    timeout 3 orvex-config || status=$?
[ "$status" -eq 124 ] || fail "orvex-config ended with status $status within 3 seconds"
echo "orvex-config ran until stopped"
shown=$(orvex-panel-sim --version)
echo "$shown"
[ "$shown" = "orvex-panel-sim $version" ] || fail "orvex-panel-sim --version does not say $version"
orvexctl --help | grep -q "^Commands:" || fail "orvexctl --help lists no commands"
echo "orvexctl lists its commands"

echo "=== contents ==="
dpkg -c "$deb"
