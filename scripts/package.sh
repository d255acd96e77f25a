#!/usr/bin/env bash
# Builds the Debian package: a Release build of the program and the simulator alone (no tests)
# in build/package, then cpack. The last line printed is the package's path.
set -euo pipefail
cd "$(dirname "$0")/.."

# dpkg-dev's dpkg-shlibdeps finds the libraries the package depends on; CPack needs file to
# tell which files it should ask about.
bash scripts/deps.sh dpkg-dev file
cmake --preset package
cmake --build --preset package -j "$(nproc)"
rm -f build/package/orvex-config_*.deb
(cd build/package && cpack)
ls build/package/orvex-config_*.deb
