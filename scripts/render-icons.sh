#!/usr/bin/env bash
# Renders the PNG icons from the SVG. The PNGs are committed, so this runs only after the SVG
# changes; the build itself needs no SVG renderer.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh librsvg2-bin
icons=data/icons/hicolor
for size in 16 32 48 64 128 256; do
    mkdir -p "$icons/${size}x${size}/apps"
    rsvg-convert -w "$size" -h "$size" "$icons/scalable/apps/orvex-config.svg" \
        -o "$icons/${size}x${size}/apps/orvex-config.png"
done
