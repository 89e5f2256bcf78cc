// devcon32.exe / devcon64.exe / devconARM64.exe / devconXP32.exe: the Windows program
// around DevconMain, on the device installation and system adapters (the XP build
// carries no other: they call functions Windows XP lacks).
#include "tool_support/win32_tool_main.h"
#include "devcon/devcon.h"
#include "platform/platform.h"
#include "platform/win32/devices/win32_device_install.h"
#include "platform/win32/system/win32_system.h"

int wmain(int argc, wchar_t** argv) {
  static velmora::platform::win32::Win32DeviceInstall deviceInstall;
  static velmora::platform::win32::Win32System system;
  velmora::platform::Platform ports;
  ports.deviceInstall = &deviceInstall;
  ports.system = &system;
  velmora::platform::Install(ports);
  velmora::tools::win32::StdoutToolOutput out;
  velmora::tools::ToolRun run{velmora::tools::win32::ProgramPath(), velmora::tools::win32::Arguments(argc, argv), out};
  return static_cast<int>(velmora::tools::DevconMain(run));
}
