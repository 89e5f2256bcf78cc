// Helpers that read facts of the system, shared by every layer. All synchronous and
// stateless; callable from any thread. A failure that the user must see shows a
// message box owned by the main window (when there is one).
#pragma once

#include <cstdint>
#include <string>

namespace velmora::base {

bool IsX64System();
// Whether the machine's native architecture is ARM64 (native machine type 0xAA64).
bool IsArm64System();
// "arm64", "amd64" or "i386".
std::string GetArchitectureFolder();
// "Windows ARM64", "Windows x64" or "Windows NT x86".
std::string GetPrintEnvironment();
// The spooler environment of the program's own build: "Windows NT x86" for a 32-bit
// program running under WOW64, otherwise GetPrintEnvironment.
std::string GetProcessPrintEnvironment();
bool IsVistaOrLater();
// Per-user working folder ending in a backslash ({local application data}\Velmora\,
// in short form where there is one; created when missing); "" after a failure
// message.
std::string GetWorkFolder();
// The spooler's printer-driver directory for GetPrintEnvironment, ending in a
// backslash; "" after a failure message.
std::string GetDriverDirectory();

// base, base(1), base(2), ... : the first name no local printer has (ignoring case).
std::string MakeUniquePrinterName(const std::string& base);
// base, base_1, base_2, ... : the first name no port has (ignoring case).
std::string MakeUniquePortName(const std::string& base);

}  // namespace velmora::base
