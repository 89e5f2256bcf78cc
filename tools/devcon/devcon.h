// The device-installer tool carried in the package as devcon32.exe, devcon64.exe,
// devconARM64.exe and devconXP32.exe (one source, one build per architecture). It acts
// through the device installation port (platform/device_install.h).
//
//   devcon [/r] update <inf> <hardware id>   installs the INF's driver for every present
//                                            device with that hardware id
//   devcon [/r] remove @<instance id>        removes that device node
//   devcon [/r] rescan                       re-enumerates the device tree
//
// Exit codes: 0 success, 1 success with a restart needed (only with /r: without it a
// needed restart is printed and the exit code is 0), 2 failure, 3 wrong usage. The tool
// never restarts the system itself. Options and commands ignore case; "-r" is "/r".
#pragma once

#include <cstdint>

#include "tool_support/tool_run.h"

namespace velmora::tools {

enum : uint32_t {
  kDevconExitSuccess = 0,
  kDevconExitRestart = 1,
  kDevconExitFailed = 2,
};

uint32_t DevconMain(const ToolRun& run);

}  // namespace velmora::tools
