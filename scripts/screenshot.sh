#!/usr/bin/env bash
# Takes a screenshot of a Windows program under Wine on a private X server.
#
#   screenshot.sh [-o shot.png] [-s 1024x768] [-w seconds] [-d extra-delay] [-D] prog.exe [args...]
#
# -D runs the program in a Wine virtual desktop of the screen's size. Without a window
# manager (Xvfb has none) Wine leaves windows with a standard title bar (dialogs,
# message boxes) unpainted; inside a virtual desktop Wine draws them itself. With -D
# the wait ends when the desktop appears, so give -d time for the program's windows.
#
# Starts Xvfb on a free display, runs the program there with scripts/wine-run.sh,
# waits until a window is mapped (at most -w seconds, default 60), waits the extra
# delay (default 2 s, so the window has painted), writes the whole screen to the PNG
# (default shot.png) and stops the program, the Wine server of the display and Xvfb.
# Exit status: 0 with a PNG; 1 when no window appeared (the PNG is written anyway);
# 2 on bad usage or missing tools.
set -u
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out=shot.png
screen=1024x768
wait_s=60
delay=2
desktop=0
while getopts "o:s:w:d:D" opt; do
  case "$opt" in
    o) out="$OPTARG" ;;
    s) screen="$OPTARG" ;;
    w) wait_s="$OPTARG" ;;
    d) delay="$OPTARG" ;;
    D) desktop=1 ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
if [ $# -lt 1 ]; then
  echo "usage: $0 [-o shot.png] [-s WxH] [-w seconds] [-d delay] [-D] prog.exe [args...]" >&2
  exit 2
fi
for tool in Xvfb xwd convert xwininfo wine; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is missing (scripts/setup.sh installs it)" >&2; exit 2; }
done

# A free display number.
num=90
while [ -e "/tmp/.X${num}-lock" ] || [ -e "/tmp/.X11-unix/X${num}" ]; do num=$((num + 1)); done
export DISPLAY=":${num}"
Xvfb "$DISPLAY" -screen 0 "${screen}x24" -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
prog_pid=""
cleanup() {
  [ -n "$prog_pid" ] && kill "$prog_pid" 2>/dev/null
  [ -n "$prog_pid" ] && wait "$prog_pid" 2>/dev/null
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
}
trap cleanup EXIT
for _ in $(seq 1 50); do
  xwininfo -root -display "$DISPLAY" >/dev/null 2>&1 && break
  sleep 0.1
done

# Under a shared Wine prefix a start can fail while the Wine server is going down
# (the program ends at once); such a start is tried again.
status=1
for attempt in 1 2 3; do
  if [ $desktop -eq 1 ]; then
    "$here/scripts/wine-run.sh" explorer "/desktop=velmora_shot_${num},${screen}" "$@" >/dev/null 2>&1 &
  else
    "$here/scripts/wine-run.sh" "$@" >/dev/null 2>&1 &
  fi
  prog_pid=$!
  # A window is there once the root has a named child of the program's, at least
  # 50 x 50 (Wine's own helper windows are 1 x 1, or unnamed, or explorer's).
  end=$((SECONDS + wait_s))
  while [ $SECONDS -lt $end ]; do
    if xwininfo -root -children -display "$DISPLAY" 2>/dev/null |
        awk '/^ +0x/ && $0 !~ /has no name/ && $0 !~ /explorer\.exe/ && $0 !~ /Default IME/ {
               if (match($0, / [0-9]+x[0-9]+\+/)) {
                 split(substr($0, RSTART + 1, RLENGTH - 2), wh, "x")
                 if (wh[1] + 0 >= 50 && wh[2] + 0 >= 50) found = 1
               }
             } END { exit !found }'; then
      status=0
      break
    fi
    kill -0 "$prog_pid" 2>/dev/null || break
    sleep 0.5
  done
  [ $status -eq 0 ] && break
  kill -0 "$prog_pid" 2>/dev/null && break
  wait "$prog_pid" 2>/dev/null
  sleep 1
done
sleep "$delay"
xwd -root -display "$DISPLAY" -silent | convert xwd:- "$out"
if [ $status -ne 0 ]; then
  if kill -0 "$prog_pid" 2>/dev/null; then
    echo "$0: no window appeared within ${wait_s} s" >&2
  else
    echo "$0: the program ended before a window appeared" >&2
  fi
fi
exit $status
