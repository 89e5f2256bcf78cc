// The process entry shared by both builds: the Windows entry (wWinMain) and the
// native entry hand it the command-line text after the program name.
#pragma once

#include <string>

namespace velmora::app {

// Runs the program and returns the process exit code.
int ProcessEntry(const std::string& argumentText);

}  // namespace velmora::app
