// The installer service carried in the package as DrvInstallerSvc.exe. The installer
// registers it as the own-process service "VelmoraPrinterInstaller" (automatic start,
// no arguments) after an installation that needs it, and stops and deletes it before
// every operation. Run from a console instead of by the service control manager, the
// program knows no command yet and ends with the wrong-usage code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tool_support/tool_output.h"

namespace velmora::tools {

inline constexpr const char* kInstallerServiceName = "VelmoraPrinterInstaller";

// The program run from a console (or as a child process): `args` are the arguments
// after the program name.
uint32_t InstallerServiceConsoleMain(const std::vector<std::string>& args, ToolOutput& out);

// Tells the running service that it is asked to stop.
class ServiceStopSignal {
 public:
  virtual ~ServiceStopSignal() = default;
  // Waits up to `ms` milliseconds; true once a stop has been asked for.
  virtual bool WaitForStop(uint32_t ms) = 0;
};

// The service's work while it is running; returns the service's exit code (0) when
// the stop signal comes.
uint32_t InstallerServiceRun(ServiceStopSignal& stop);

}  // namespace velmora::tools
