#!/bin/sh
# Rebuilds resources/Icons/*.png from make-icons.cpp (needs qt6-base-dev).
# The PNGs are committed, so the build itself never runs this.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
g++ -std=c++17 -fPIC -O1 -o "$tmp/make-icons" "$here/make-icons.cpp" \
    $(pkg-config --cflags --libs Qt6Gui)
mkdir -p "$here/Icons"
QT_QPA_PLATFORM=offscreen "$tmp/make-icons" "$here/Icons"
