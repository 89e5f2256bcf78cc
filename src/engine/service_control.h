// ServiceControl: the service controller of the engine — the spooler restart and the
// installer service. One short-lived object per use; every operation answers true or
// false and reports its outcome as a progress line (most of them only in debug mode).
// Waits go through the clock port.
#pragma once

#include <string>

#include "platform/services.h"

namespace velmora::engine {

// Rights the controller asks for on a service: query status, start, stop (0x34).
inline constexpr uint32_t kServiceControlRights =
    platform::kServiceQueryStatus | platform::kServiceStart | platform::kServiceStop;

class ServiceControl {
 public:
  // Opens the local service control manager with execute access.
  ServiceControl();
  // Closes the service handle, then the manager handle.
  ~ServiceControl();
  ServiceControl(const ServiceControl&) = delete;
  ServiceControl& operator=(const ServiceControl&) = delete;

  // Closes both handles and opens the manager again with full access.
  bool OpenManager();
  // Opens the named service for query status, start and stop, closing the previous one.
  bool OpenService(const std::string& name);
  // Whether the current state is running / stopped; false when the query fails.
  bool IsRunning();
  bool IsStopped();
  // Starts the service and waits up to 37 s for it to run.
  bool Start();
  // Stops the service and waits up to 37 s for it to stop.
  bool Stop();
  // Creates the installer service for the program at `programPath` (quoted in the
  // registration) and keeps the new service open.
  bool Create(const std::string& programPath);
  // Stops the service when it runs, closes both handles and runs "sc delete NAME".
  bool Delete();
  // The system's error code of the last operation that failed (0 while none has);
  // a wait that timed out counts as ERROR_SERVICE_REQUEST_TIMEOUT.
  uint32_t LastError() const { return lastError_; }

 private:
  bool Failed(uint32_t rc) {
    lastError_ = rc;
    return false;
  }
  bool QueryState(uint32_t wanted);
  // Polls `done` after 1 s, then up to 36 times 1 s apart.
  template <typename Done>
  static bool WaitFor(Done done);
  void CloseHandles();

  platform::ServiceHandle manager_ = 0;
  platform::ServiceHandle service_ = 0;
  std::string name_;
  uint32_t lastError_ = 0;
};

// Restarts the print spooler: stops "Spooler" when it runs, then starts it. True when it
// runs again; failures are reported by the controller and leave the spooler as it is.
bool RestartSpooler();

}  // namespace velmora::engine
