/*
 * Binds every platform port to a Windows adapter, and strips the program name from a process
 * command line. MakePlatform keeps one function-local static instance of each adapter. Each call
 * returns a Platform whose pointers lead to those same objects, and the pointers stay valid for
 * the rest of the process.
 */
#include "platform/win32/win32_platform.h"

#include "platform/win32/win32_api.h"
#include "platform/win32/bluetooth/win32_bluetooth.h"
#include "platform/win32/system/win32_clock.h"
#include "platform/win32/system/win32_console.h"
#include "platform/win32/devices/win32_device_channel.h"
#include "platform/win32/devices/win32_device_install.h"
#include "platform/win32/devices/win32_device_setup.h"
#include "platform/win32/files/win32_files.h"
#include "platform/win32/processes/win32_processes.h"
#include "platform/win32/registry/win32_registry.h"
#include "platform/win32/files/win32_resources.h"
#include "platform/win32/services/win32_services.h"
#include "platform/win32/shell/win32_shell.h"
#include "platform/win32/sockets/win32_sockets.h"
#include "platform/win32/spooler/win32_spooler.h"
#include "platform/win32/system/win32_system.h"
#include "platform/win32/trust/win32_trust.h"

namespace velmora::platform::win32 {

// The statics are built on the first call only; later calls return copies of the same set of
// pointers.
platform::Platform MakePlatform() {
  static Win32Registry registry;
  static Win32System system;
  static Win32Files files;
  static Win32Resources resources;
  static Win32Spooler spooler;
  static Win32Services services;
  static Win32Processes processes;
  static Win32Shell shell;
  static Win32Trust trust;
  static Win32Clock clock;
  static Win32Console console;
  static Win32DeviceInstall deviceInstall;
  static Win32Bluetooth bluetooth;
  static Win32DeviceSetup deviceSetup;
  static Win32DeviceChannel deviceChannel;
  static Win32Sockets sockets;
  platform::Platform p;
  p.registry = &registry;
  p.system = &system;
  p.files = &files;
  p.resources = &resources;
  p.spooler = &spooler;
  p.services = &services;
  p.processes = &processes;
  p.shell = &shell;
  p.trust = &trust;
  p.clock = &clock;
  p.console = &console;
  p.deviceInstall = &deviceInstall;
  p.bluetooth = &bluetooth;
  p.deviceSetup = &deviceSetup;
  p.deviceChannel = &deviceChannel;
  p.sockets = &sockets;
  return p;
}

std::string ArgumentTextAfterProgramName(std::wstring_view s) {
  size_t i = 0;
  // Example: for "\"C:\\a b\\x.exe\"  -q" the space inside the quotes does not end the name; i
  // lands after the closing quote, the two blanks are skipped, and the result is "-q".
  if (!s.empty() && s[0] == L'"') {
    // A quoted program name ends at the next quote, whatever precedes it.
    i = s.find(L'"', 1);
    // An unclosed quote takes the whole line as the program name, so the result is "".
    i = i == std::wstring_view::npos ? s.size() : i + 1;
  } else {
    while (i < s.size() && s[i] != L' ' && s[i] != L'\t') ++i;
  }
  while (i < s.size() && (s[i] == L' ' || s[i] == L'\t')) ++i;
  return Narrow(s.substr(i));
}

}  // namespace velmora::platform::win32
