// The installer service carried in the package as DrvInstallerSvc.exe. The installer
// registers it as the own-process service "VelmoraPrinterInstaller" (automatic start,
// no arguments) after an installation that needs it, and stops and deletes it before
// every operation.
//
// Its job: keep the package's USB printers working when a printer is plugged into
// another USB socket. Windows then sees a new device node on a new USB port, and the
// printer's queue waits on the old port, whose device is gone. One scan
// (ScanAndMoveQueues) finds each present USB printing device of a model of the package
// (by its hardware id, tool_support/package_models.h) on a port that no queue uses, and
// moves the first queue of that model whose USB port has no present device to the new
// port (SetPrinter level 2), recording the device in the queue's "PnPData" values. The
// service scans when it starts, when a USB printing device arrives and once a minute.
//
// Started from a console (or as a child process) the program runs one scan with
// "/scan" and prints what it moved.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tool_support/package_models.h"
#include "tool_support/tool_run.h"

namespace velmora::tools {

inline constexpr const char* kInstallerServiceName = "VelmoraPrinterInstaller";

// A queue the scan moved to the port of a device that arrived.
struct QueueMove {
  std::string printer;
  std::string fromPort;
  std::string toPort;
  std::string instanceId;  // the device now on the queue's port
};

// One scan. `moves` lists what was moved, in order. Answers 0, or the Win32 error of
// the first call that failed (listing devices or printers ends the scan; a queue that
// cannot be moved is passed over and the scan goes on).
uint32_t ScanAndMoveQueues(const PackageModels& models, std::vector<QueueMove>& moves, ToolOutput& log);

// What ends a wait of the running service.
enum class ServiceEvent { Stop, DeviceArrival, TimeOut };
class ServiceEvents {
 public:
  virtual ~ServiceEvents() = default;
  // Waits up to `ms` milliseconds for a stop request or a device arrival.
  virtual ServiceEvent Wait(uint32_t ms) = 0;
};

struct ServiceTimings {
  uint32_t pollMs = 60000;   // a scan at least this often
  uint32_t settleMs = 2000;  // after an arrival, this long without another before the scan
};

// The service's work while it runs: reads the models of the driver sets beside
// `programPath`, scans, then scans again after each arrival (once arrivals have
// settled) and after each poll period, until the stop event. Returns the service's exit
// code (0).
uint32_t InstallerServiceRun(const std::string& programPath, ServiceEvents& events, ToolOutput& log,
                             const ServiceTimings& timings = {});

// The program run from a console (or as a child process): "/scan" runs one scan (exit
// code 0, or 2 when a call failed); anything else is wrong usage (3).
uint32_t InstallerServiceConsoleMain(const ToolRun& run);

}  // namespace velmora::tools
