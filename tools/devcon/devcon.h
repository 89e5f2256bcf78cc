// The device-installer tool carried in the package as devcon32.exe, devcon64.exe,
// devconARM64.exe and devconXP32.exe (one source, one build per architecture).
//
// Exit codes: 0 success, 1 success with a restart needed, 2 failure, 3 wrong usage.
// The installer runs it with "/r update <inf> <hardware id>", "/r remove <hardware
// id>" and "rescan"; no command is implemented yet, so every command line ends with
// the wrong-usage code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tool_support/tool_output.h"

namespace velmora::tools {

// The tool's program: `args` are the arguments after the program name.
uint32_t DevconMain(const std::vector<std::string>& args, ToolOutput& out);

}  // namespace velmora::tools
