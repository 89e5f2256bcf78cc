// The printer-settings tool carried in the package as ZivoVODx86.exe, ZivoVODx64.exe
// and ZivoVODarm64.exe (one source, one build per architecture).
//
// The installer runs it with "/check /printer <name>" (exit code 0: the printer needs
// the installer service), "/import /printer <name> /path <file> [/peruser]" and
// "/export /printer <name> /path <file>" (the exit code is the command's result). No
// command is implemented yet, so every command line ends with the wrong-usage code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tool_support/tool_output.h"

namespace velmora::tools {

// The tool's program: `args` are the arguments after the program name.
uint32_t ZivoVodMain(const std::vector<std::string>& args, ToolOutput& out);

}  // namespace velmora::tools
