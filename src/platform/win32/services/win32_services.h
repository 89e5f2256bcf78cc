// Win32Services: the services port on the service control manager (advapi32:
// OpenSCManager, OpenService, CreateService, QueryServiceStatus, QueryServiceConfig,
// StartService, ControlService, DeleteService, CloseServiceHandle). Handles are the
// SC_HANDLE values themselves.
#pragma once

#include "platform/services.h"

namespace velmora::platform::win32 {

class Win32Services : public Services {
 public:
  uint32_t OpenManager(uint32_t access, ServiceHandle& manager) override;
  uint32_t Open(ServiceHandle manager, const std::string& name, uint32_t access, ServiceHandle& service) override;
  uint32_t Create(ServiceHandle manager, const std::string& name, const ServiceConfig& config, uint32_t access,
                  ServiceHandle& service) override;
  uint32_t QueryStatus(ServiceHandle service, ServiceStatus& status) override;
  uint32_t QueryConfig(ServiceHandle service, ServiceConfig& config) override;
  uint32_t Start(ServiceHandle service) override;
  uint32_t Stop(ServiceHandle service, ServiceStatus& status) override;
  uint32_t Delete(ServiceHandle service) override;
  uint32_t Close(ServiceHandle handle) override;
};

}  // namespace velmora::platform::win32
