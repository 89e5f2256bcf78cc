// Velmora's installer service (DrvInstallerSvc.exe in the package): removal before an
// extraction or operation, and the decision and installation after one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/spooler_records.h"

namespace velmora::engine {

struct OperationState;

inline constexpr const char* kInstallerServiceName = "VelmoraPrinterInstaller";
inline constexpr const char* kInstallerServiceDisplayName = "Velmora Printer Installer";

// Stops and deletes the installer service when it is installed. True when it is not
// installed (or the manager cannot be opened) or was deleted.
bool RemoveInstallerService();

// Whether a printer of ours needs the installer service: on Windows 10 and later, a
// printer whose driver is one of the catalogue's and whose driver is missing or whose
// configuration DLL is not signed by Microsoft, and for which the settings tool's
// "/check" answers 0.
bool NeedsInstallerService(const OperationState& state);
// Registers {work}Drivers\DrvInstallerSvc.exe as the installer service and starts it.
bool InstallInstallerService();
// Whether any manufacturer profile's catalogue walk has a model of that name (exact).
bool IsOurDriver(const OperationState& state, const std::string& driverName);
// The installed driver of that name (exact) at `level` (1-6 or 8); none when the list
// cannot be read, the level is another or nothing matches.
std::optional<platform::DriverInfo> FindInstalledDriver(uint32_t level, const std::string& driverName);

}  // namespace velmora::engine
