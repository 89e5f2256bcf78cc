// ZivoVODx86.exe / ZivoVODx64.exe / ZivoVODarm64.exe: the Windows program around
// ZivoVodMain.
#include "tool_support/win32_tool_main.h"
#include "zivovod/zivovod.h"

int wmain(int argc, wchar_t** argv) {
  velmora::tools::win32::StdoutToolOutput out;
  return static_cast<int>(velmora::tools::ZivoVodMain(velmora::tools::win32::Arguments(argc, argv), out));
}
