#!/usr/bin/env bash
# Prepares a fresh Debian 12 machine (as root) for both builds: Debian packages,
# the Debian source packages of pugixml and Google Benchmark for the Windows builds, a way to run 32-bit
# programs, and a Wine prefix. Idempotent; when everything is there it prints one
# line (how this machine runs 32-bit programs). All output goes to standard error.
#
# 32-bit programs. Some kernels run without 32-bit emulation ("Exec format error" for
# every i386 program); Wine's 32-bit loader cannot start there. The script tries a
# tiny i386 program and, where the kernel refuses it, registers Debian's user-mode
# emulator (qemu-user from bookworm-backports: the 7.2 of bookworm needs about a
# minute to start Wine's 32-bit loader, 10.0 under a second) for i386 programs
# through binfmt_misc as "velmora-i386". The result is one of
#   native    the kernel runs 32-bit programs
#   emulated  they run under the emulator: everything else is as on a native machine
#   none      no emulator (VELMORA_NO_EMULATOR=1, or binfmt_misc cannot be used):
#             the Windows programs run as x86_64 only, the i686 build is compiled
#             but its tests cannot run
# and is written to .deps/machine.env for run.sh, test.sh and the Wine wrappers.
#
# Every step is checked; a failure names the step, shows the end of its output and
# says what to do, and the script ends with status 1.
set -uo pipefail
exec 3>&1 1>&2
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
deps="$here/.deps"
binfmt=/proc/sys/fs/binfmt_misc
entry=velmora-i386
emulator=/usr/bin/qemu-i386
emulator_min_version=1:10

log="$(mktemp)"
trap 'rm -f "$log"' EXIT

fail() {  # fail <step> <what to do>; shows the end of the step's output when it has one
  echo "setup: $1 failed"
  if [ -s "$log" ]; then tail -n 15 "$log" | sed 's/^/setup:   | /'; fi
  echo "setup: what to do: $2"
  exit 1
}
step() {  # step <step> <what to do> command... (output kept for the failure message)
  local name="$1" hint="$2"
  shift 2
  "$@" >"$log" 2>&1 || fail "$name" "$hint"
  : >"$log"
}

mkdir -p "$deps" || fail "creating $deps" "make the checkout writable"

# --- Can this machine run 32-bit programs? ---------------------------------------
# Two 93-byte i386 programs that only call exit(0). The first one's ELF header has
# EI_ABIVERSION 1, which the kernel ignores but which no i386 binfmt_misc entry
# matches (their masks require 0): it runs only where the kernel itself runs 32-bit
# programs. The second is a plain i386 program, which the emulator's entry takes.
write_probe() {  # write_probe <file> <EI_ABIVERSION as \xNN>
  printf '\x7fELF\x01\x01\x01\x00'"$2"'\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00\x01\x00\x00\x00\x54\x80\x04\x08\x34\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x34\x00\x20\x00\x01\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x80\x04\x08\x00\x80\x04\x08\x5d\x00\x00\x00\x5d\x00\x00\x00\x05\x00\x00\x00\x00\x10\x00\x00\xb8\x01\x00\x00\x00\x31\xdb\xcd\x80' >"$1" &&
    chmod +x "$1"
}
{ write_probe "$deps/probe-i386-kernel" '\x01' && write_probe "$deps/probe-i386" '\x00'; } ||
  fail "writing the 32-bit probe programs" "make $deps writable"
native_error="$("$deps/probe-i386-kernel" 2>&1)"
if [ $? -eq 0 ]; then
  i386=native
else
  i386=emulated
  [ "${VELMORA_NO_EMULATOR:-0}" = 1 ] && i386=none
  native_error="${native_error##*: }"
fi

# --- Debian packages --------------------------------------------------------------
packages=(
  build-essential cmake ninja-build ccache pkg-config dpkg-dev
  libpugixml-dev zlib1g-dev googletest libgtest-dev libgmock-dev libbenchmark-dev
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix libz-mingw-w64-dev
  wine wine64 wine32:i386 unzip
  xvfb x11-apps xdotool imagemagick fonts-wqy-microhei fonts-dejavu-core
  librsvg2-bin iproute2
)
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
missing=()
for p in "${packages[@]}"; do installed "$p" || missing+=("$p"); done
need_emulator=0
if [ $i386 = emulated ]; then
  v="$(dpkg-query -W -f='${Version}' qemu-user 2>/dev/null)"
  if ! installed qemu-user || ! dpkg --compare-versions "$v" ge "$emulator_min_version"; then need_emulator=1; fi
fi
need_src=0
ls "$deps"/pugixml-*/src/pugixml.cpp >/dev/null 2>&1 || need_src=1
need_bench_src=0
ls "$deps"/benchmark-*/CMakeLists.txt >/dev/null 2>&1 || need_bench_src=1

if [ ${#missing[@]} -gt 0 ] || [ $need_src -eq 1 ] || [ $need_bench_src -eq 1 ] || [ $need_emulator -eq 1 ]; then
  [ "$(id -u)" -eq 0 ] || fail "installing packages (${missing[*]:-sources})" "run as root: apt-get needs it"
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    step "adding the i386 architecture" "check dpkg" dpkg --add-architecture i386
  fi
  lists=/etc/apt/sources.list.d
  if [ -f "$lists/debian.sources" ]; then
    if [ ! -f "$lists/debian-src.sources" ]; then
      step "adding Debian's source packages to apt" "check $lists" \
        bash -c "sed 's/^Types: deb\$/Types: deb-src/' '$lists/debian.sources' > '$lists/debian-src.sources'"
    fi
    if [ $need_emulator -eq 1 ] && [ ! -f "$lists/velmora-backports.sources" ]; then
      uri="$(awk '/^URIs:/ {print $2; exit}' "$lists/debian.sources")"
      step "adding bookworm-backports to apt (for the i386 emulator)" "check $lists" \
        bash -c "printf 'Types: deb\nURIs: %s\nSuites: bookworm-backports\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' '${uri:-http://deb.debian.org/debian}' > '$lists/velmora-backports.sources'"
    fi
  fi
  echo "setup: apt-get update"
  step "apt-get update" "check the network and the apt sources in $lists" apt-get update -q
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  step "installing ${missing[*]}" "check the network and the apt sources; the output above names the package" \
    env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
if [ $need_emulator -eq 1 ]; then
  echo "setup: installing the i386 emulator (qemu-user from bookworm-backports)"
  step "installing qemu-user from bookworm-backports" \
    "make bookworm-backports reachable, or set VELMORA_NO_EMULATOR=1 to run the Windows programs as x86_64 only" \
    env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends -t bookworm-backports qemu-user
fi

if [ $need_src -eq 1 ]; then
  echo "setup: fetching pugixml's Debian source package"
  tmp="$(mktemp -d)"
  step "fetching pugixml's Debian source package" "add deb-src lines for Debian to the apt sources" \
    bash -c "cd '$tmp' && apt-get source --download-only pugixml"
  step "unpacking pugixml's sources" "remove $deps and run again" \
    bash -c "tar -xzf '$tmp'/pugixml_*.orig.tar.gz -C '$deps'"
  rm -rf "$tmp"
fi
if [ $need_bench_src -eq 1 ]; then
  # The Windows backend's benchmark (bench/ui_win32_bench.cpp) builds it with mingw-w64.
  echo "setup: fetching Google Benchmark's Debian source package"
  tmp="$(mktemp -d)"
  step "fetching Google Benchmark's Debian source package" "add deb-src lines for Debian to the apt sources" \
    bash -c "cd '$tmp' && apt-get source --download-only benchmark"
  step "unpacking Google Benchmark's sources" "remove $deps/benchmark-* and run again" \
    bash -c "tar -xzf '$tmp'/benchmark_*.orig.tar.gz -C '$deps'"
  rm -rf "$tmp"
fi

# --- The i386 emulator --------------------------------------------------------------
i386_reason=""
if [ $i386 = emulated ]; then
  if [ ! -f "$binfmt/register" ]; then
    step "mounting binfmt_misc" "run as root on a machine that allows mounting binfmt_misc, or set VELMORA_NO_EMULATOR=1" \
      mount -t binfmt_misc binfmt_misc "$binfmt"
  fi
  if [ -f "$binfmt/$entry" ] && ! grep -qx "interpreter $emulator" "$binfmt/$entry"; then
    step "removing an outdated $entry entry" "run as root" bash -c "echo -1 > '$binfmt/$entry'"
  fi
  if [ ! -f "$binfmt/$entry" ]; then
    # i386 ELF executables and shared objects (e_type 2 or 3, e_machine 3); F opens
    # the emulator now, so the entry works in every mount namespace.
    magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
    mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
    step "registering the i386 emulator with binfmt_misc" "run as root, or set VELMORA_NO_EMULATOR=1" \
      bash -c "printf '%s' ':$entry:M::$magic:$mask:$emulator:F' > '$binfmt/register'"
  fi
  if [ "$(head -n 1 "$binfmt/$entry")" != enabled ]; then
    step "enabling the $entry entry" "run as root" bash -c "echo 1 > '$binfmt/$entry'"
  fi
  step "running a 32-bit program under the emulator" "check $binfmt/$entry and $emulator" "$deps/probe-i386"
fi
[ $i386 != native ] && i386_reason="this kernel cannot run 32-bit programs ($native_error)"
printf 'VELMORA_I386=%s\nVELMORA_I386_REASON=%q\n' "$i386" "$i386_reason" >"$deps/machine.env" ||
  fail "writing $deps/machine.env" "make $deps writable"
case $i386 in
  native) echo "setup: 32-bit programs: this kernel runs them" ;;
  emulated) echo "setup: 32-bit programs: $i386_reason; they run under the i386 emulator $emulator (binfmt_misc entry $entry)" ;;
  none) echo "setup: 32-bit programs: $i386_reason, and VELMORA_NO_EMULATOR=1 keeps the emulator off: the Windows programs run as x86_64 only" ;;
esac

# --- The Wine prefix ------------------------------------------------------------------
# WoW64 (32- and 64-bit) where 32-bit programs run, 64-bit only where they cannot.
# The marker holds the kind, so the prefix is made anew when the kind changes.
prefix="$deps/wine"
kind=wow64
[ $i386 = none ] && kind=win64
if [ "$(cat "$prefix/.velmora-ready" 2>/dev/null)" != "$kind" ]; then
  echo "setup: creating the Wine prefix ($kind)"
  export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  wineserver -k >/dev/null 2>&1
  rm -rf "$prefix" || fail "removing the old Wine prefix" "remove $prefix by hand"
  # wine64 directly: Debian's /usr/bin/wine starts the 32-bit loader first, even for
  # 64-bit programs. wineboot starts the 32-bit half itself where it can.
  step "creating the Wine prefix (wineboot)" "see the output above; remove $prefix and run again" \
    env DISPLAY= /usr/lib/wine/wine64 wineboot -i
  step "waiting for the Wine prefix's processes" "see the output above" wineserver -w
  step "starting a 64-bit program in the Wine prefix" "remove $prefix and run again" \
    /usr/lib/wine/wine64 cmd.exe /c exit 0
  if [ $kind = wow64 ]; then
    step "starting a 32-bit program in the Wine prefix" "remove $prefix and run again; check the wine32:i386 package" \
      /usr/lib/wine/wine 'C:\windows\syswow64\cmd.exe' /c exit 0
  fi
  wineserver -k >/dev/null 2>&1
  step "marking the Wine prefix ready" "make $prefix writable" bash -c "echo $kind > '$prefix/.velmora-ready'"
fi
exit 0
