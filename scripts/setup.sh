#!/usr/bin/env bash
# Prepares a fresh Debian 12 machine (as root) for both builds: Debian packages,
# pugixml's Debian source package for the Windows builds, and a WoW64 Wine prefix.
# Idempotent and quiet when everything is there. All output goes to standard error.
set -euo pipefail
exec 3>&1 1>&2
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
deps="$here/.deps"
mkdir -p "$deps"

packages=(
  build-essential cmake ninja-build ccache pkg-config dpkg-dev
  libpugixml-dev zlib1g-dev googletest libgtest-dev libgmock-dev libbenchmark-dev
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix libz-mingw-w64-dev
  wine wine64 wine32:i386 unzip
  xvfb x11-apps xdotool imagemagick fonts-wqy-microhei fonts-dejavu-core
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
need_src=0
ls "$deps"/pugixml-*/src/pugixml.cpp >/dev/null 2>&1 || need_src=1

if [ ${#missing[@]} -gt 0 ] || [ $need_src -eq 1 ]; then
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
  fi
  if [ ! -f /etc/apt/sources.list.d/debian-src.sources ] && [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources > /etc/apt/sources.list.d/debian-src.sources
  fi
  echo "setup: apt-get update" >&2
  apt-get update -q >/dev/null
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}" >&2
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null
fi

if [ $need_src -eq 1 ]; then
  echo "setup: fetching pugixml's Debian source package" >&2
  tmp="$(mktemp -d)"
  (cd "$tmp" && apt-get source --download-only pugixml >/dev/null 2>&1)
  tar -xzf "$tmp"/pugixml_*.orig.tar.gz -C "$deps"
  rm -rf "$tmp"
fi

if [ ! -f "$deps/wine/.velmora-ready" ]; then
  echo "setup: creating the Wine prefix (32- and 64-bit)" >&2
  rm -rf "$deps/wine"
  WINEPREFIX="$deps/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY= wineboot -i >/dev/null 2>&1 || true
  WINEPREFIX="$deps/wine" wineserver -w || true
  touch "$deps/wine/.velmora-ready"
fi
