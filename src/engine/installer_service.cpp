#include "engine/installer_service.h"

#include "engine/service_control.h"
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
  if (exists) services.Close(service);
  services.Close(manager);
  return exists;
}

}  // namespace

bool RemoveInstallerService() {
  if (!InstallerServiceExists()) return true;
  ServiceControl control;
  if (control.OpenManager() && control.OpenService(kInstallerServiceName)) return control.Delete();
  return false;
}

}  // namespace velmora::engine
