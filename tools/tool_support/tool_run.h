// One run of a packaged tool: its own path, its arguments and where its output goes.
// The Windows programs fill it from their process (GetModuleFileName, the split command
// line, standard output); the simulated machine from the child command line that named
// the tool.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tool_support/tool_output.h"

namespace velmora::tools {

struct ToolRun {
  // The program's own Windows path as it was started ("C:\...\Drivers\ZivoVODx64.exe");
  // the tools that read the package look beside it.
  std::string programPath;
  std::vector<std::string> args;  // the arguments after the program name
  ToolOutput& out;
};

// The folder of a Windows path without its last component ("." for a bare name).
std::string FolderOf(std::string_view path);

// Whether `arg` is the option `name` ("check" matches "/check" and "-check"), ignoring
// case as Windows folds letters.
bool IsOption(std::string_view arg, std::string_view name);

}  // namespace velmora::tools
