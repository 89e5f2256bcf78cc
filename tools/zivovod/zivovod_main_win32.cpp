// ZivoVODx86.exe / ZivoVODx64.exe / ZivoVODarm64.exe: the Windows program around
// ZivoVodMain, on the Windows adapters.
#include "tool_support/win32_tool_main.h"
#include "platform/win32/win32_platform.h"
#include "zivovod/zivovod.h"

int wmain(int argc, wchar_t** argv) {
  velmora::platform::Install(velmora::platform::win32::MakePlatform());
  velmora::tools::win32::StdoutToolOutput out;
  velmora::tools::ToolRun run{velmora::tools::win32::ProgramPath(), velmora::tools::win32::Arguments(argc, argv), out};
  return static_cast<int>(velmora::tools::ZivoVodMain(run));
}
