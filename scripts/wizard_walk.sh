#!/usr/bin/env bash
# Walks the Windows program's wizard under Wine on a private X server, as a user does:
# mouse clicks on the page buttons and grid rows, key presses in the search and name
# boxes. The program runs on a simulated machine (the developer switch VELMORA_SIM)
# loaded from tests/scenarios/wizard-showcase.xml: two VL-430T printers plugged in on
# USB, one printer of another maker, a Bluetooth radio with two label printers.
#
#   wizard_walk.sh -t prog.exe             the install test: start page to the finished
#                                          USB install; the saved machine must hold the
#                                          new queue (exit 0), else 1; 77 when Xvfb,
#                                          xdotool or Wine is missing
#   wizard_walk.sh -s out-dir prog.exe     screenshots of every page of the setup road,
#                                          English and Simplified Chinese
#
# The interface language is the user's choice kept in the simulated machine's registry
# (Language\PrimaryID: 9 English, 4 Simplified Chinese). Page geometry (MainFrame.xml and
# the page layouts): the window is 560 x 400; the page buttons sit on one row 28 pixels
# above the bottom edge, Back, Next and Cancel 100 pixels apart; grid rows are 15
# pixels high, the first one 136 pixels below the window's top.
set -u
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
mode=""
out=""
while getopts "ts:" opt; do
  case "$opt" in
    t) mode=test ;;
    s) mode=shots; out="$OPTARG" ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
prog="${1:-}"
if [ -z "$mode" ] || [ -z "$prog" ]; then
  echo "usage: $0 -t prog.exe | -s out-dir prog.exe" >&2
  exit 2
fi
[ -f "$prog" ] || { echo "$0: $prog is missing" >&2; exit 2; }
for tool in Xvfb xdotool xwd convert; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing (scripts/setup.sh installs it)"; exit 77; }
done
# A 32-bit program where the kernel runs 32-bit programs only through the emulator
# (scripts/setup.sh) takes minutes per start: the test is skipped there.
if [ "$mode" = test ] && [ "$(od -An -tx2 -j$(($(od -An -tu4 -j60 -N4 "$prog" | tr -d ' ') + 4)) -N2 "$prog" | tr -d ' ')" = 014c ]; then
  VELMORA_I386=native
  [ -f "$here/.deps/machine.env" ] && . "$here/.deps/machine.env"
  if [ "$VELMORA_I386" != native ]; then
    echo "skipped: 32-bit programs run only through the emulator on this machine (${VELMORA_I386_REASON:-})"
    exit 77
  fi
fi
scenario="$here/tests/scenarios/wizard-showcase.xml"
work="$(mktemp -d)"
export WINEPREFIX="${VELMORA_WINEPREFIX:-$here/.deps/wine}"
export WINEDEBUG=-all

num=70
while [ -e "/tmp/.X${num}-lock" ] || [ -e "/tmp/.X11-unix/X${num}" ]; do num=$((num + 1)); done
export DISPLAY=":${num}"
Xvfb "$DISPLAY" -screen 0 1280x900x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
prog_pid=""
stop_program() {
  [ -n "$prog_pid" ] || return 0
  kill "$prog_pid" 2>/dev/null
  wineserver -k >/dev/null 2>&1
  wait "$prog_pid" 2>/dev/null
  prog_pid=""
}
cleanup() {
  stop_program
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 1 50); do
  xdotool getdisplaygeometry >/dev/null 2>&1 && break
  sleep 0.1
done
# A Wine server still running in the prefix from an earlier program (the tests before
# this one run without a display) would keep its desktop without one: the program's
# window could not be created. It is ended first; the next start brings up a new one
# on this display.
wineserver -k >/dev/null 2>&1
wineserver -w >/dev/null 2>&1

# The main window's position, once it is mapped.
wx=0
wy=0
wait_main() {
  local end=$((SECONDS + 90)) w
  while [ $SECONDS -lt $end ]; do
    for w in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
      if xdotool getwindowgeometry "$w" 2>/dev/null | grep -q "Geometry: 560x400\$"; then
        read -r wx wy < <(xdotool getwindowgeometry "$w" | awk '/Position/ {split($2, p, ","); print p[1], p[2]}')
        return 0
      fi
    done
    sleep 0.5
  done
  return 1
}

# Starts the program on a fresh copy of the scenario in the given language.
start() {
  local lang_id="$1" scenario="${2:-$scenario}"
  rm -rf "$work/machine.xml" "$work/machine.xml.d"
  # The language the user chose, in the simulated machine's registry.
  sed "s#</registry>#  <key path=\"HKCU\\\\Software\\\\QZNT\\\\Velmora\\\\Language\"><value name=\"PrimaryID\" type=\"dword\" data=\"$lang_id\"/></key>\n  </registry>#" \
    "$scenario" >"$work/machine.xml"
  VELMORA_SIM="Z:${work//\//\\}\\machine.xml" "$here/scripts/wine-run.sh" "$prog" >"$work/out.txt" 2>&1 &
  prog_pid=$!
  wait_main || { echo "the main window did not appear"; cat "$work/out.txt"; return 1; }
  sleep 2
}

click() { xdotool mousemove $((wx + $1)) $((wy + $2)) click 1; sleep "${3:-1}"; }
back() { click 295 372 "$@"; }
next() { click 395 372 "$@"; }
cancel() { click 495 372 "$@"; }
row() { click 90 $((136 + 15 * ($1 - 1))) "$@"; }
keys() { xdotool key --delay 60 "$@"; sleep 0.5; }
type_text() { xdotool type --delay 60 "$1"; sleep 0.5; }
shot() {
  [ "$mode" = shots ] || return 0
  xdotool mousemove 0 0
  sleep 1.5
  xwd -root -silent | convert xwd:- -crop "560x400+${wx}+${wy}" +repage "$out/$1-$lang.png"
  echo "$out/$1-$lang.png"
}

# Start page, manufacturer page (the sample profile has several), port page.
to_port_page() {
  shot start
  next
  shot manufacturer
  row 1  # Velmora
  next
  shot port
}

# Waits until the loading dialog (668 x 450, a window without a title) has come and
# gone: the run is over. A run too fast to be seen ends the wait after 60 s.
wait_run() {
  local end=$((SECONDS + 180)) unseen_end=$((SECONDS + 60)) seen=0 w any
  while [ $SECONDS -lt $end ]; do
    any=0
    for w in $(xdotool search --onlyvisible --class '.' 2>/dev/null); do
      xdotool getwindowgeometry "$w" 2>/dev/null | grep -q "Geometry: 668x450\$" && any=1
    done
    if [ $any -eq 1 ]; then
      seen=1
    elif [ $seen -eq 1 ]; then
      sleep 1
      return 0
    elif [ $SECONDS -ge $unseen_end ]; then
      return 0
    fi
    sleep 0.3
  done
  return 1
}

# The USB road: the found-device page appears by itself (the printers are plugged in),
# the first VL-430T is chosen, the queue name page starts the install at once.
usb_road() {
  to_port_page
  next 3  # USB is preselected; the search page moves on at its first tick
  shot found-device
  row 1
  next
  shot queue-name
  next 1
  if [ "$mode" = shots ]; then
    wait_run || { echo "the install did not end"; return 1; }
  fi
  shot finish
}

# The custom road: the custom model page (filtered by typing), the custom port page, the
# queue name page and the summary page, which waits for Install.
custom_road() {
  to_port_page
  click 120 303  # Custom
  next 2
  click 450 86   # the search box
  type_text "430T"
  row 2          # the VL-430T that is plugged in
  shot custom-model
  next
  shot custom-port
  next
  next
  shot summary
  cancel
}

# The network road's model page.
wifi_road() {
  to_port_page
  click 120 173  # Wi-Fi
  next
  shot network-model
  cancel
}

# The Bluetooth road: the printers in range, then the model.
bluetooth_road() {
  to_port_page
  click 120 251  # Bluetooth (wireless)
  next 12        # one inquiry
  row 1
  shot bluetooth
  next
  click 450 86
  type_text "430"
  row 3          # VL-430T
  shot bluetooth-model
  cancel
}

# The search page: no printer plugged in.
search_road() {
  to_port_page
  next 2
  shot search
  cancel
}

status=0
case "$mode" in
  test)
    lang=en
    start 9 || exit 1
    usb_road || status=1
    # Close on the finish page ends the program, which saves the machine. While the
    # install still runs the main window takes no clicks: Close is clicked again every
    # few seconds until the program has ended.
    end=$((SECONDS + 240))
    while [ $SECONDS -lt $end ] && kill -0 "$prog_pid" 2>/dev/null; do
      click 505 372 0
      for _ in $(seq 1 10); do kill -0 "$prog_pid" 2>/dev/null || break; sleep 0.5; done
    done
    if kill -0 "$prog_pid" 2>/dev/null; then echo "the program did not end after Close"; status=1; fi
    prog_pid=""
    if grep -q 'printer name="VL-430T"' "$work/machine.xml"; then
      echo "ok   the saved machine holds the queue VL-430T"
    else
      echo "FAIL the saved machine has no queue VL-430T"; grep -n "<printer " "$work/machine.xml" | head; status=1
    fi
    ;;
  shots)
    mkdir -p "$out"
    for lang in en zh-CN; do
      id=9; [ "$lang" = zh-CN ] && id=4
      start $id || { status=1; continue; }
      usb_road || status=1
      stop_program
      for road in custom_road wifi_road bluetooth_road; do
        start $id || { status=1; continue; }
        $road || status=1
        stop_program
      done
      printf '<machine base="clean">\n  <registry>\n  </registry>\n</machine>\n' >"$work/empty.xml"
      start $id "$work/empty.xml" || { status=1; continue; }
      search_road || status=1
      stop_program
    done
    ;;
esac
exit $status
