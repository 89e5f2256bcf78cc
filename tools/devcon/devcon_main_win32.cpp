// devcon32.exe / devcon64.exe / devconARM64.exe / devconXP32.exe: the Windows program
// around DevconMain.
#include "tool_support/win32_tool_main.h"
#include "devcon/devcon.h"

int wmain(int argc, wchar_t** argv) {
  velmora::tools::win32::StdoutToolOutput out;
  return static_cast<int>(velmora::tools::DevconMain(velmora::tools::win32::Arguments(argc, argv), out));
}
