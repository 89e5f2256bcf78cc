#!/usr/bin/env bash
# Takes the README's screenshots of the Windows program under Wine: the main window,
# the language dialog and the About box, in English and in Simplified Chinese; and the
# Bluetooth PIN dialog, shown by the developer program velmora_pin_dialog_demo.exe
# (built beside the program, in tools/) from the staged package files.
#
#   make_screenshots.sh [-o out-dir] [prog.exe]
#
# Defaults: out-dir docs/screenshots, prog.exe build/win32/src/velmora.exe (build it
# first: cmake --build --preset win32). Writes main-<lang>.png (the main window, 560 x
# 400), language-<lang>.png (500 x 360), about-<lang>.png (400 x 310) and
# bluetooth-pin-<lang>.png (360 x 200) with <lang> = en, zh-CN.
#
# The interface language is chosen the way a user's choice is kept: the registry
# value HKCU\Software\QZNT\Velmora\Language\PrimaryID of the Wine prefix (9 English,
# 4 Simplified Chinese). The value the prefix had before is put back at the end.
#
# The dialogs are opened by clicking the title-bar buttons with xdotool. Under Xvfb,
# Wine leaves a window that opens over another one of its windows black (any
# program's: its own message boxes too), so each dialog is moved beside the main
# window, where it paints, and taken there on its own.
set -u
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$here/docs/screenshots"
while getopts "o:" opt; do
  case "$opt" in
    o) out="$OPTARG" ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
prog="${1:-$here/build/win32/src/velmora.exe}"
[ -f "$prog" ] || { echo "$0: $prog is missing (cmake --build --preset win32)" >&2; exit 2; }
for tool in Xvfb xdotool xwd convert wine; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is missing (scripts/setup.sh installs it)" >&2; exit 2; }
done
mkdir -p "$out"

export WINEPREFIX="${VELMORA_WINEPREFIX:-$here/.deps/wine}"
export WINEDEBUG=-all
key='HKCU\Software\QZNT\Velmora\Language'

# A free display.
num=90
while [ -e "/tmp/.X${num}-lock" ] || [ -e "/tmp/.X11-unix/X${num}" ]; do num=$((num + 1)); done
export DISPLAY=":${num}"
Xvfb "$DISPLAY" -screen 0 1600x900x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!

# Wine stands in Liberation Sans for the layouts' faces; linking DejaVu Sans to it (as
# Windows links fonts) shows the Arabic and Vietnamese language names. The link stays
# in the prefix; it changes nothing but the glyphs Liberation Sans lacks.
wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' /v "Liberation Sans" \
  /t REG_MULTI_SZ /d 'DejaVuSans.ttf,DejaVu Sans' /f >/dev/null 2>&1

# The value the prefix had, to put back.
old_value="$(wine reg query "$key" /v PrimaryID 2>/dev/null | tr -d '\r' | awk '/PrimaryID/ {print $3}')"
prog_pid=""
stop_program() {
  [ -n "$prog_pid" ] || return 0
  # The next start must not find this instance (it would wake it and end). Ending
  # every process of this checkout's own Wine prefix ends it and nothing else: no
  # other program of the machine, even one with the same name (nor this script,
  # whose own command line may name the program).
  wineserver -k >/dev/null 2>&1
  wait "$prog_pid" 2>/dev/null
  prog_pid=""
}
cleanup() {
  stop_program
  if [ -n "$old_value" ]; then
    wine reg add "$key" /v PrimaryID /t REG_DWORD /d "$((old_value))" /f >/dev/null 2>&1
  else
    wine reg delete "$key" /v PrimaryID /f >/dev/null 2>&1
  fi
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
}
trap cleanup EXIT
for _ in $(seq 1 50); do
  xdotool getdisplaygeometry >/dev/null 2>&1 && break
  sleep 0.1
done

# The X window of the program with the given size, once it is mapped (empty when none
# appears within 60 s).
wait_window() {
  local size="$1" end=$((SECONDS + 60)) w
  while [ $SECONDS -lt $end ]; do
    for w in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
      if xdotool getwindowgeometry "$w" 2>/dev/null | grep -q "Geometry: $size\$"; then
        echo "$w"
        return 0
      fi
    done
    sleep 0.5
  done
  return 1
}

# Window position as "x y".
position() { xdotool getwindowgeometry "$1" | awk '/Position/ {split($2, p, ","); print p[1], p[2]}'; }

shot() {
  local lang="$1" view="$2" file="$3"
  "$here/scripts/wine-run.sh" "$prog" >/dev/null 2>&1 &
  prog_pid=$!
  local main
  main="$(wait_window 560x400)" || { echo "$0: the main window did not appear" >&2; return 1; }
  sleep 2
  read -r mx my < <(position "$main")
  local button_x="" dialog_size="" crop
  # Title-bar button centres (MainFrame.xml: 24-pixel buttons, 4 apart, 6 from the
  # right edge, 18 from the top): language 458, About 486.
  case "$view" in
    language) button_x=458; dialog_size=500x360 ;;
    about) button_x=486; dialog_size=400x310 ;;
  esac
  if [ -n "$button_x" ]; then
    xdotool mousemove $((mx + button_x)) $((my + 30)) click 1
    local dlg
    dlg="$(wait_window "$dialog_size")" || { echo "$0: the $view dialog did not appear" >&2; return 1; }
    sleep 1
    # Beside the main window, where nothing covers it.
    local dx=$((mx + 580)) dy="$my"
    xdotool windowmove "$dlg" "$dx" "$dy"
    crop="${dialog_size}+${dx}+${dy}"
  else
    crop="560x400+${mx}+${my}"
  fi
  # Keep the pointer off the buttons so that none shows its hot image.
  xdotool mousemove 0 0
  sleep 2
  xwd -root -silent | convert xwd:- -crop "$crop" +repage "$file"
  stop_program
  echo "$file"
}

# The PIN dialog: the demo program with the staged package of the same build.
pin_shot() {
  local lang="$1" file="$2"
  local build_dir demo stage
  build_dir="$(cd "$(dirname "$prog")/.." && pwd)"
  demo="$build_dir/tools/velmora_pin_dialog_demo.exe"
  stage="$build_dir/package/stage"
  [ -f "$demo" ] || { echo "$0: $demo is missing (cmake --build --preset win32)" >&2; return 1; }
  local arg=en
  [ "$lang" = zh-CN ] && arg=zh
  "$here/scripts/wine-run.sh" "$demo" "Z:$stage" --lang "$arg" >/dev/null 2>&1 &
  local demo_pid=$!
  local dlg
  dlg="$(wait_window 360x200)" || { echo "$0: the PIN dialog did not appear" >&2; kill "$demo_pid" 2>/dev/null; return 1; }
  xdotool windowmove "$dlg" 40 40
  xdotool mousemove 0 0
  sleep 2
  xwd -root -silent | convert xwd:- -crop "360x200+40+40" +repage "$file"
  kill "$demo_pid" 2>/dev/null
  wait "$demo_pid" 2>/dev/null
  echo "$file"
}

status=0
for lang in en zh-CN; do
  case "$lang" in
    en) id=9 ;;
    zh-CN) id=4 ;;
  esac
  wine reg add "$key" /v PrimaryID /t REG_DWORD /d "$id" /f >/dev/null 2>&1
  for view in main language about; do
    shot "$lang" "$view" "$out/$view-$lang.png" || status=1
  done
  pin_shot "$lang" "$out/bluetooth-pin-$lang.png" || status=1
done
exit $status
