#!/usr/bin/env bash
# Starts the project's Wine server and its system processes (services, device
# manager) detached from the caller's standard handles. Without this, the first
# Windows program of a run would start them with its own standard output, and a
# caller that reads that output (a pipe, CTest) would wait until they end.
#
#   wine-start.sh [persistence seconds]   default: stay until `wineserver -k`
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export WINEPREFIX="${VELMORA_WINEPREFIX:-$here/.deps/wine}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
if [ -n "${1:-}" ]; then
  wineserver -p"$1" </dev/null >/dev/null 2>&1
else
  wineserver -p </dev/null >/dev/null 2>&1
fi
# The 64-bit loader directly (see scripts/wine-run.sh): the system processes are
# 64-bit, and no 32-bit loader needs to start for them.
/usr/lib/wine/wine64 cmd.exe /c exit 0 </dev/null >/dev/null 2>&1
exit 0
