#!/usr/bin/env bash
# Command-line runs of the built program end to end: exit code, exact standard output
# and the simulated machine's state afterwards.
#
#   run_scenarios.sh <program> [runner]
#
# <program> is the native program, or the Windows program with <runner> the Wine
# wrapper (scripts/wine-run.sh); both must give the same answers byte for byte.
set -u
prog="$1"
runner="${2:-}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

passed=0
failed=0
run() {
  if [ -n "$runner" ]; then "$runner" "$prog" "$@"; else "$prog" "$@"; fi
}
check() {  # check <name> <expected exit> <expected stdout file> -- args...
  local name="$1" want_rc="$2" want_out="$3"
  shift 4
  run "$@" >"$work/out" 2>"$work/err"
  local rc=$?
  if [ "$rc" -ne "$want_rc" ]; then
    echo "FAIL $name: exit $rc, expected $want_rc"; sed 's/^/  stderr: /' "$work/err"; failed=$((failed + 1)); return
  fi
  if ! cmp -s "$work/out" "$want_out"; then
    echo "FAIL $name: output differs"; diff <(od -c "$want_out") <(od -c "$work/out") | head -20; failed=$((failed + 1)); return
  fi
  echo "ok   $name"; passed=$((passed + 1))
}
expect() {  # expect <name> <condition command...>
  local name="$1"
  shift
  if "$@"; then echo "ok   $name"; passed=$((passed + 1)); else echo "FAIL $name"; failed=$((failed + 1)); fi
}

unset VELMORA_SIM
check "model listing" 0 "$here/expected/enum-drivers.txt" -- -enum-drivers
check "model listing, slash form in capitals" 0 "$here/expected/enum-drivers.txt" -- /ENUM-DRIVERS
# 10039 arrives as 10039 mod 256 = 55 in a Linux exit status.
printf 'Return Code: 10039\nInvalid Parameters: No command needs to be executed.' >"$work/nothing.txt"
check "no command: the package is extracted, then 10039" 55 "$work/nothing.txt" -- -name x
# 10014 arrives as 30; the system's text for the missing printer comes first (its
# wording is the system's: Windows' and Wine's differ).
run -remove -printer X >"$work/out" 2>/dev/null
rc=$?
expect "removing a printer that is not there: 10014" test "$rc" -eq 30
expect "removing a printer that is not there: the system's text, then the result" \
  bash -c 'text=$(cat "$1"); [[ "$text" == ?*"Return Code: 10014"$'"'"'\n'"'"'"OpenPrinter failed." ]]' _ "$work/out"

run -help >"$work/help" 2>/dev/null
rc=$?
expect "help exits 0" test "$rc" -eq 0
expect "help names the options" grep -q -- "-enum-drivers" "$work/help"

# A kept machine: the debug log lands beside the program on the machine's drive, the
# machine is saved, and the settings stored on it survive the run.
cp "$here/printers-and-settings.xml" "$work/m.xml"
export VELMORA_SIM="$work/m.xml"
check "listing on a kept machine in debug mode" 0 "$here/expected/enum-drivers.txt" -- -enum-drivers -debug
log=$(find "$work/m.xml.d" -path '*Velmora/Log/Velmora *.log' | head -n 1)
expect "debug log written" test -n "$log"
if [ -n "$log" ]; then
  expect "log starts with the byte-order mark" test "$(head -c 2 "$log" | od -An -tx1 | tr -d ' ')" = "fffe"
  tail -c +3 "$log" | iconv -f UTF-16LE -t UTF-8 >"$work/log.txt"
  expect "log holds the start line" grep -qE "^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3} : Run Velmora application"$'\r'"?\$" "$work/log.txt"
fi
expect "machine saved" grep -q "Label Printer" "$work/m.xml"
# The extraction wrote the tools and the driver set into the working folder.
VELMORA_SIM="$work/m.xml" run -name x >/dev/null 2>&1
drivers="$work/m.xml.d/C/Users/Administrator/AppData/Local/Velmora/Drivers"
for f in devcon32.exe devcon64.exe devconARM64.exe devconXP32.exe ZivoVODx86.exe ZivoVODx64.exe ZivoVODarm64.exe \
         DrvInstallerSvc.exe Velmora/Velmora0.inf Velmora/Velmora0.cat Velmora/Velmora1.inf Velmora/Velmora1.cat \
         Velmora/amd64/VelmoraUNI.dll Velmora/i386/VelmoraUI.dll Velmora/Velmora0/VL-420D.dat; do
  expect "extracted $f" test -s "$drivers/$f"
done
unset VELMORA_SIM

# USB printers: the listing, the automatic install of the package's printers (each
# once), and a machine without printers (10032 arrives as 10032 mod 256 = 48).
printf 'Return Code: 10032\nNo device detected' >"$work/no-device.txt"
check "device listing without printers" 48 "$work/no-device.txt" -- -enum-devices
check "automatic install without printers" 48 "$work/no-device.txt" -- -install -auto
cp "$here/usb-printers.xml" "$work/usb.xml"
export VELMORA_SIM="$work/usb.xml"
check "device listing" 0 "$here/expected/enum-devices.txt" -- -enum-devices
: >"$work/empty.txt"
check "automatic install" 0 "$work/empty.txt" -- -install -auto
expect "one queue on USB001" test "$(grep -c '<printer [^>]*port="USB001"' "$work/usb.xml")" = 1
expect "one queue on USB002" test "$(grep -c '<printer [^>]*port="USB002"' "$work/usb.xml")" = 1
expect "no queue for the unknown printer" test "$(grep -c '<printer [^>]*port="USB003"' "$work/usb.xml")" = 0
cp "$work/usb.xml" "$work/usb-before.xml"
check "automatic install again: nothing left to install" 0 "$work/empty.txt" -- -install -auto
expect "no queue added by the second run" test "$(grep -c '<printer ' "$work/usb.xml")" = "$(grep -c '<printer ' "$work/usb-before.xml")"
unset VELMORA_SIM

echo "scenarios: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
