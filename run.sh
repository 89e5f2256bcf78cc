#!/usr/bin/env bash
# ./run.sh [--native] [program arguments...]
#
# Builds what is needed and runs Velmora with the given arguments: the shipped 32-bit
# Windows program under Wine, or with --native the native program on a simulated
# machine (VELMORA_SIM=<scenario.xml> selects and keeps one). The program's standard
# output passes through untouched; set-up and build output go to standard error. The
# exit status is the program's result code as far as 8 bits carry it.
#
# Where the kernel cannot run 32-bit programs, the shipped program runs under the
# i386 emulator that scripts/setup.sh registers; without one (VELMORA_NO_EMULATOR=1)
# the x86_64 Windows program runs instead. Either way a line on standard error says
# which program ran and why.
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$here"

native=0
if [ "${1:-}" = "--native" ]; then
  native=1
  shift
fi

scripts/setup.sh >&2 || { echo "run.sh: set-up failed" >&2; exit 125; }
VELMORA_I386=native
VELMORA_I386_REASON=""
. .deps/machine.env
preset=win32
if [ $native -eq 1 ]; then
  preset=native
elif [ "$VELMORA_I386" = none ]; then
  preset=win64
  echo "run.sh: running the x86_64 Windows program build/win64/src/velmora.exe, not the shipped 32-bit one ($VELMORA_I386_REASON, and VELMORA_NO_EMULATOR=1 keeps the emulator off)" >&2
elif [ "$VELMORA_I386" = emulated ]; then
  echo "run.sh: running the shipped 32-bit program build/win32/src/velmora.exe under the i386 emulator ($VELMORA_I386_REASON)" >&2
fi
if [ ! -f "build/$preset/build.ninja" ]; then
  cmake --preset "$preset" >&2 || { echo "run.sh: configure failed" >&2; exit 125; }
fi
cmake --build --preset "$preset" --target velmora >&2 || { echo "run.sh: build failed" >&2; exit 125; }

if [ $native -eq 1 ]; then
  exec "build/native/src/velmora" "$@"
else
  scripts/wine-start.sh 30 >&2
  exec scripts/wine-run.sh "build/$preset/src/velmora.exe" "$@"
fi
