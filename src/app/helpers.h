// Small helpers shared by the engine and the pages. All synchronous and stateless;
// callable from any thread.
#pragma once

#include <cstdint>
#include <string>

namespace velmora::app {

// True when "SeLoadDriverPrivilege" is enabled in the process token.
bool EnableLoadDriverPrivilege();
bool IsX64System();
// "arm64", "amd64" or "i386".
std::string GetArchitectureFolder();
// "Windows ARM64", "Windows x64" or "Windows NT x86".
std::string GetPrintEnvironment();
bool IsVistaOrLater();
// Per-user working folder ending in a backslash; "" after a failure message.
std::string GetWorkFolder();
// The spooler's printer-driver directory for GetPrintEnvironment, ending in a
// backslash; "" after a failure message.
std::string GetDriverDirectory();

struct RunResult {
  bool ran = false;
  uint32_t exitCode = 0;
  uint32_t error = 0;
};
// Runs a command line hidden and waits for its end.
RunResult RunProcessAndWait(const std::string& commandLine);

// Deletes everything inside the folder (recursively); the folder itself stays.
void DeleteFolderContents(const std::string& folder);

// base, base(1), base(2), ... : the first name no local printer has (ignoring case).
std::string MakeUniquePrinterName(const std::string& base);
// base, base_1, base_2, ... : the first name no port has (ignoring case).
std::string MakeUniquePortName(const std::string& base);

}  // namespace velmora::app
