#!/usr/bin/env bash
# Fetches the sample meshes and point sets the benchmarks load: Debian's
# libcgal-demo package carries them in data.tar.gz. Usage:
#   bench/fetch-sample-data.sh [cache folder]   (default: build-bench/data)
# Leaves meshes/ and points_3/ in the cache folder. Does nothing when they
# are there already; when the package cannot be fetched it says so and exits
# 0, and the benchmarks fall back to generated meshes.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
cache="${1:-$root/build-bench/data}"
mkdir -p "$cache"
cache="$(cd "$cache" && pwd)"

if [ -f "$cache/meshes/elephant.off" ] && [ -d "$cache/points_3" ]; then
  echo "sample data present in $cache"
  exit 0
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

deb="$(ls "$cache"/libcgal-demo_*.deb 2>/dev/null | head -n 1 || true)"
if [ -z "$deb" ]; then
  # apt-get download writes into the current folder; _apt may not write to
  # the cache, so fetch in the scratch folder and move the file.
  if ! (cd "$work" && apt-get download libcgal-demo >/dev/null 2>&1); then
    echo "could not download libcgal-demo: benchmarks use generated meshes" >&2
    exit 0
  fi
  mv "$work"/libcgal-demo_*.deb "$cache"/
  deb="$(ls "$cache"/libcgal-demo_*.deb | head -n 1)"
fi

dpkg-deb -x "$deb" "$work/pkg"
tarball="$(find "$work/pkg" -name data.tar.gz | head -n 1)"
if [ -z "$tarball" ]; then
  echo "no data.tar.gz in $deb: benchmarks use generated meshes" >&2
  exit 0
fi
tar -xzf "$tarball" -C "$work" --wildcards '*/meshes/*' '*/points_3/*'
for part in meshes points_3; do
  found="$(find "$work" -maxdepth 2 -type d -name "$part" -not -path "$work/pkg/*" | head -n 1)"
  if [ -n "$found" ]; then
    rm -rf "${cache:?}/$part"
    mv "$found" "$cache/$part"
  fi
done
echo "sample data in $cache"
