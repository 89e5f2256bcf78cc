/*
 * Manages the installer service: a low-rights check whether it is registered, deletion when it is,
 * and registration and start from the work folder's Drivers folder. NeedsInstallerService walks
 * the spooler's local printers and keeps those whose driver IsOurDriver finds in a manufacturer
 * profile's catalogue walk. It skips a printer whose installed level-2 driver has a
 * Microsoft-signed config file. It answers true at the first remaining printer whose settings-tool
 * check runs and exits 0.
 */
#include "engine/installer_service.h"

#include "base/system_facts.h"
#include "engine/device_installer.h"
#include "engine/operation_state.h"
#include "engine/output_capture.h"
#include "engine/service_control.h"
#include "engine/settings_tool.h"
#include "platform/errors.h"
#include "platform/platform.h"

namespace velmora::engine {

namespace {

// Whether the installer service is registered, asked with the least rights: a connect-
// only manager and a query-status open. False also when the manager does not open.
bool InstallerServiceExists() {
  platform::Services& services = *platform::Current().services;
  platform::ServiceHandle manager = 0;
  if (services.OpenManager(platform::kScManagerConnect, manager) != platform::kOk) return false;
  platform::ServiceHandle service = 0;
  bool exists = services.Open(manager, kInstallerServiceName, platform::kServiceQueryStatus, service) == platform::kOk;
  // The service handle is closed only when Open succeeded; the manager handle is closed either
  // way.
  if (exists) services.Close(service);
  services.Close(manager);
  return exists;
}

}  // namespace

bool RemoveInstallerService() {
  // A service that is not registered counts as success, since there is nothing to delete.
  if (!InstallerServiceExists()) return true;
  ServiceControl control;
  // Delete is reached only when both the manager and the service opened; otherwise the result is
  // false.
  if (control.OpenManager() && control.OpenService(kInstallerServiceName)) return control.Delete();
  return false;
}

bool InstallInstallerService() {
  ServiceControl control;
  // Start runs only after both the manager opened and Create succeeded.
  if (!control.OpenManager() || !control.Create(base::GetWorkFolder() + "Drivers\\DrvInstallerSvc.exe")) return false;
  return control.Start();
}

bool NeedsInstallerService(const OperationState& state) {
  // A major version of 9 or below answers false without listing any printers.
  if (platform::Current().system->TrueVersion().major <= 9) return false;
  std::vector<platform::PrinterInfo2> printers;
  if (platform::Current().spooler->EnumLocalPrinters(printers) != platform::kOk) return false;
  for (const platform::PrinterInfo2& printer : printers) {
    if (!IsOurDriver(state, printer.driverName)) continue;
    std::optional<platform::DriverInfo> driver = FindInstalledDriver(2, printer.driverName);
    // A driver that is not found does not skip the printer; it still goes through the
    // settings-tool check.
    if (driver && IsSignedByMicrosoft(driver->configFile)) continue;
    RunResult run = RunProcessAndWait(SettingsToolCheckCommand(printer.printerName));
    // A check that failed to run or exited non-zero moves on to the next printer.
    if (run.ran && run.exitCode == 0) return true;
  }
  return false;
}

bool IsOurDriver(const OperationState& state, const std::string& driverName) {
  for (const pugi::xml_node& element : state.profileDocument.Profiles()) {
    catalogue::ManufacturerProfile profile = catalogue::LoadProfile(element);
    for (catalogue::CatalogueRef ref = state.catalogue.FirstDriver(profile.Name); !ref.Empty();
         ref = state.catalogue.NextDriver(profile.Name, ref)) {
      if (catalogue::GetName(ref) == driverName) return true;
    }
  }
  return false;
}

std::optional<platform::DriverInfo> FindInstalledDriver(uint32_t level, const std::string& driverName) {
  // Level 7 and levels outside 1 to 8 return none before the spooler is asked.
  if (level < 1 || level > 8 || level == 7) return std::nullopt;
  std::vector<platform::DriverInfo> drivers;
  // The machine's own environment (the drivers its printers use), whatever the
  // program's own build.
  if (platform::Current().spooler->EnumPrinterDrivers(base::GetPrintEnvironment(), level, drivers) != platform::kOk)
    return std::nullopt;
  for (platform::DriverInfo& driver : drivers)
    if (driver.name == driverName) return std::move(driver);
  return std::nullopt;
}

}  // namespace velmora::engine
