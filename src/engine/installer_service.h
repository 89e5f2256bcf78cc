// Velmora's installer service (DrvInstallerSvc.exe in the package): removal before an
// extraction or operation, and the decision and installation after one.
#pragma once

namespace velmora::engine {

inline constexpr const char* kInstallerServiceName = "VelmoraPrinterInstaller";
inline constexpr const char* kInstallerServiceDisplayName = "Velmora Printer Installer";

// Stops and deletes the installer service when it is installed. True when it is not
// installed (or the manager cannot be opened) or was deleted.
bool RemoveInstallerService();

}  // namespace velmora::engine
