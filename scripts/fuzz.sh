#!/usr/bin/env bash
# scripts/fuzz.sh [seconds-per-target] [target...] — builds the preset "fuzz" and runs
# the libFuzzer targets one after the other (docs/fuzzing.md).
#
#   seconds-per-target  how long each target runs (default 600)
#   target...           package inf catalogue language layout image cmdline scenario
#                       net_answer device_reply
#                       (default: all of them, in this order)
#
# Each target starts from its work corpus build/fuzz/work/<target>/, which keeps what
# earlier runs found; the seeds of fuzz/corpus/<target>/ are copied in first, so the
# repository's seed corpora stay small. VELMORA_FUZZ_FRESH=1 starts from the seeds only.
# Findings (crash-*, leak-*, timeout-*, oom-*) go to build/fuzz/findings/<target>/, the
# full output to build/fuzz/logs/<target>.log. One line per target says how many inputs
# ran, how large the work corpus is and whether the target crashed (with the file that
# makes it crash). The exit status is 1 when any target crashed, 2 on a usage or build
# failure. Not part of ./test.sh.
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"

all_targets=(package inf catalogue language layout image cmdline scenario net_answer device_reply)
seconds=600
if [ $# -gt 0 ]; then
  if ! [[ "$1" =~ ^[0-9]+$ ]] || [ "$1" -eq 0 ]; then
    echo "usage: scripts/fuzz.sh [seconds-per-target] [target...]   targets: ${all_targets[*]}" >&2
    exit 2
  fi
  seconds="$1"
  shift
fi
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all_targets[@]}")
for t in "${targets[@]}"; do
  if [ ! -d "fuzz/corpus/$t" ]; then
    echo "fuzz.sh: unknown target \"$t\" (targets: ${all_targets[*]})" >&2
    exit 2
  fi
done

build=build/fuzz
echo "== fuzz: configure and build (preset fuzz)" >&2
if ! { cmake --preset fuzz >/dev/null && cmake --build --preset fuzz -j2 >&2; }; then
  echo "fuzz.sh: the build failed" >&2
  exit 2
fi

# The scenario target's simulated machine keeps its drives here, made anew for every
# input: in memory when the machine has /dev/shm (on disk the target runs ten times
# slower).
if [ -z "${VELMORA_FUZZ_SCRATCH:-}" ]; then
  VELMORA_FUZZ_SCRATCH="$here/$build/scratch"
  [ -d /dev/shm ] && [ -w /dev/shm ] && VELMORA_FUZZ_SCRATCH="/dev/shm/velmora-fuzz-$(id -u)"
fi
export VELMORA_FUZZ_SCRATCH
mkdir -p "$VELMORA_FUZZ_SCRATCH" "$build/logs"
# Leak checks stay on (libFuzzer's default with AddressSanitizer); UBSan prints its
# stack.
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"

status=0
for t in "${targets[@]}"; do
  work="$build/work/$t"
  findings="$build/findings/$t"
  log="$build/logs/$t.log"
  [ "${VELMORA_FUZZ_FRESH:-0}" = 1 ] && rm -rf "$work"
  mkdir -p "$work" "$findings"
  cp -n "fuzz/corpus/$t"/* "$work"/ 2>/dev/null
  dict=()
  [ -f "fuzz/dict/$t.dict" ] && dict=("-dict=fuzz/dict/$t.dict")
  echo "== fuzz: $t for ${seconds} s" >&2
  # -timeout: an input that takes longer than 25 s is a hang. -max_len: inputs up to
  # 64 KiB, room for the larger documents. Findings are written with their kind as the
  # file name's prefix.
  "$build/fuzz/fuzz_$t" "${dict[@]}" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 \
    -max_len=65536 -print_final_stats=1 -artifact_prefix="$findings/" "$work" >"$log" 2>&1
  rc=$?
  execs=$(sed -nE 's/^stat::number_of_executed_units: *([0-9]+).*/\1/p' "$log" | tail -n 1)
  if [ -z "$execs" ]; then
    # A run that ended on a finding prints no final statistics: the last progress line.
    execs=$(grep -oE '^#[0-9]+' "$log" | tail -n 1 | tr -d '#')
  fi
  files=$(find "$work" -type f | wc -l)
  kib=$(( ($(find "$work" -type f -printf '%s\n' | awk '{s += $1} END {print s + 0}') + 1023) / 1024 ))
  finding=$(sed -nE 's/.*(Test unit|artifact) written to (.*)$/\2/p' "$log" | grep -v '/slow-unit-' | tail -n 1)
  if [ "$rc" -ne 0 ] || [ -n "$finding" ]; then
    status=1
    kind=$(grep -m 1 -oE 'ERROR: (AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer|libFuzzer): [a-zA-Z-]+|runtime error: .*|property broken: .*' "$log")
    printf '%-10s %12s executions  corpus %5d files %7d KiB  CRASH %s  (%s; log %s)\n' \
      "$t" "${execs:-0}" "$files" "$kib" "${finding:-(no file)}" "${kind:-exit status $rc}" "$log"
  else
    printf '%-10s %12s executions  corpus %5d files %7d KiB  no crash\n' "$t" "${execs:-0}" "$files" "$kib"
  fi
done
exit $status
