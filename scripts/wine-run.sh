#!/usr/bin/env bash
# Runs a Windows program under Wine in the project's own prefix (.deps/wine).
# Standard output and the exit status are the program's own.
#
#   wine-run.sh program.exe [arguments...]    (or a program Wine finds: explorer, cmd)
#
# A 32-bit program runs with Wine's 32-bit loader (directly, or under the i386
# emulator that scripts/setup.sh registered where the kernel cannot run 32-bit
# programs); everything else with the 64-bit loader, called directly: Debian's
# /usr/bin/wine would start the 32-bit loader first even for a 64-bit program.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export WINEPREFIX="${VELMORA_WINEPREFIX:-$here/.deps/wine}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

# The PE header's machine field: 014c for i386, 8664 for x86_64.
pe_machine() {
  [ -f "$1" ] || return 0
  local off
  off=$(od -An -tu4 -j60 -N4 "$1" 2>/dev/null | tr -d ' ')
  [ -n "$off" ] && od -An -tx2 -j$((off + 4)) -N2 "$1" 2>/dev/null | tr -d ' '
}

loader=/usr/lib/wine/wine64
if [ "$(pe_machine "${1:-}")" = 014c ]; then
  VELMORA_I386=native
  [ -f "$here/.deps/machine.env" ] && . "$here/.deps/machine.env"
  if [ "$VELMORA_I386" = none ]; then
    echo "wine-run.sh: $1 is a 32-bit program, and 32-bit programs cannot run here: ${VELMORA_I386_REASON:-}" >&2
    exit 125
  fi
  loader=/usr/lib/wine/wine
fi
exec "$loader" "$@"
