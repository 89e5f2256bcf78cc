#!/usr/bin/env bash
# ./run.sh [--native] [program arguments...]
#
# Builds what is needed and runs Velmora with the given arguments: the shipped 32-bit
# Windows program under Wine, or with --native the native program on a simulated
# machine (VELMORA_SIM=<scenario.xml> selects and keeps one). The program's standard
# output passes through untouched; set-up and build output go to standard error. The
# exit status is the program's result code as far as 8 bits carry it.
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$here"

native=0
if [ "${1:-}" = "--native" ]; then
  native=1
  shift
fi

scripts/setup.sh >&2 || { echo "run.sh: set-up failed" >&2; exit 125; }
preset=win32
[ $native -eq 1 ] && preset=native
if [ ! -f "build/$preset/build.ninja" ]; then
  cmake --preset "$preset" >&2 || { echo "run.sh: configure failed" >&2; exit 125; }
fi
cmake --build --preset "$preset" --target velmora >&2 || { echo "run.sh: build failed" >&2; exit 125; }

if [ $native -eq 1 ]; then
  exec "build/native/src/velmora" "$@"
else
  scripts/wine-start.sh 30 >&2
  exec scripts/wine-run.sh "build/win32/src/velmora.exe" "$@"
fi
