#!/usr/bin/env bash
# Starts the printer simulator as a Linux program (the native build's) on the loopback,
# then runs the Windows test program's discovery test under Wine against it.
#
#   wine_discovery.sh <velmora_devices_tests.exe> <wine-run.sh> <native velmora_printer_sim>
#
# Exit 77 (skipped) when the native simulator has not been built.
tests_exe="$1"; wine_run="$2"; simulator="$3"
if [ ! -x "$simulator" ]; then
  echo "skipped: no native printer simulator at $simulator (build the native preset first)"
  exit 77
fi
fifo=$(mktemp -u); mkfifo "$fifo"
out=$(mktemp)
# The simulator takes only broadcasts (bound to 255.255.255.255) and serves until its
# standard input closes.
"$simulator" --model VL-430T --wired-ip 127.0.0.1 --wired-dhcp off --discovery-address 255.255.255.255 \
  <"$fifo" >"$out" 2>&1 &
sim=$!
exec 3>"$fifo"
for _ in $(seq 1 100); do grep -q '^ready' "$out" && break; sleep 0.1; done
if ! grep -q '^ready' "$out"; then
  echo "the printer simulator did not start:"; cat "$out"
  exec 3>&-; wait "$sim"; rm -f "$fifo" "$out"; exit 1
fi
VELMORA_NET_SIM_MODEL=VL-430T WINEDEBUG=-all "$wine_run" "$tests_exe" --gtest_filter='NetDiscoveryWine.*'
rc=$?
exec 3>&-
wait "$sim"
cat "$out"
rm -f "$fifo" "$out"
exit $rc
