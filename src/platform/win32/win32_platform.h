// The real Windows ports of one run of the program.
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"

namespace velmora::platform::win32 {

// Every port bound to the running Windows (one static instance of each adapter).
platform::Platform MakePlatform();

// The arguments of a process command line (GetCommandLineW) after the program name,
// as UTF-8: the program name ends at the closing quote when it starts with one,
// otherwise at the first blank; the blanks that follow are skipped.
std::string ArgumentTextAfterProgramName(std::wstring_view commandLine);

}  // namespace velmora::platform::win32
