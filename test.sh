#!/usr/bin/env bash
# ./test.sh — every test of both builds: the native build (simulated machine,
# AddressSanitizer and UndefinedBehaviorSanitizer) and the Windows builds (i686, the
# shipped program, and x86_64) with their test programs under Wine.
#
# Where the kernel cannot run 32-bit programs, scripts/setup.sh registers an i386
# emulator and everything runs as on other machines; without one
# (VELMORA_NO_EMULATOR=1) the i686 build is compiled but its tests are skipped,
# which is printed with the reason and not counted.
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$here"

scripts/setup.sh || { echo "test.sh: set-up failed"; exit 1; }

VELMORA_I386=native
VELMORA_I386_REASON=""
. .deps/machine.env
case "$VELMORA_I386" in
  emulated) echo "== 32-bit programs run under the i386 emulator: $VELMORA_I386_REASON" ;;
  none) echo "== 32-bit programs cannot run: $VELMORA_I386_REASON, and VELMORA_NO_EMULATOR=1 keeps the emulator off" ;;
esac

export WINEPREFIX="$here/.deps/wine" WINEDEBUG=-all
# One Wine server for the whole run, its system processes detached from the tests'
# output pipes (see scripts/wine-start.sh).
scripts/wine-start.sh
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT

passed=0
failed=0
status=0
for preset in native win32 win64; do
  echo "== $preset: configure and build"
  if ! { cmake --preset "$preset" >/dev/null && cmake --build --preset "$preset"; }; then
    echo "== $preset: BUILD FAILED"
    status=1
    failed=$((failed + 1))
    continue
  fi
  if [ "$preset" = win32 ] && [ "$VELMORA_I386" = none ]; then
    echo "== $preset: tests SKIPPED: 32-bit programs cannot run here ($VELMORA_I386_REASON, and VELMORA_NO_EMULATOR=1 keeps the emulator off)"
    continue
  fi
  echo "== $preset: tests"
  log="build/$preset/ctest.log"
  # A test program that fails is run once more before it counts as failed: under Wine a
  # program start or exit now and then hangs until its time-out (seen rarely, never
  # reproduced in hundreds of direct runs); a real fault fails both runs.
  ctest --preset "$preset" --repeat until-pass:2 2>&1 | tee "$log"
  rc=${PIPESTATUS[0]}
  [ "$rc" -ne 0 ] && status=1
  line=$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
  if [ -n "$line" ]; then
    f=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
    t=$(sed -E 's/.* failed out of ([0-9]+).*/\1/' <<<"$line")
    passed=$((passed + t - f))
    failed=$((failed + f))
  elif [ "$rc" -ne 0 ]; then
    failed=$((failed + 1))
  fi
done

# The README's main command, as a user runs it: the model listing from the Windows
# program under Wine and from the native program.
for how in "" "--native"; do
  echo "== ./run.sh $how -enum-drivers"
  if ./run.sh $how -enum-drivers 2>/dev/null | cmp -s - tests/scenarios/expected/enum-drivers.txt; then
    passed=$((passed + 1))
  else
    echo "./run.sh $how -enum-drivers: FAILED"
    failed=$((failed + 1))
    status=1
  fi
done

echo "total: $passed passed, $failed failed"
exit $status
