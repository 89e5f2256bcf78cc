// Services port: the service control manager of the local machine (OpenSCManager,
// OpenService, CreateService, QueryServiceStatus, QueryServiceConfig, StartService,
// ControlService(SERVICE_CONTROL_STOP), DeleteService, CloseServiceHandle).
//
// Handles are opaque numbers (0 = none) and are closed by whoever opened them, with
// Close. The access masks are the Win32 ones: each call needs the right named beside
// it and fails with kErrorAccessDenied on a handle opened without it.
#pragma once

#include <cstdint>
#include <string>

namespace velmora::platform {

using ServiceHandle = uintptr_t;  // SC_HANDLE; 0 = none

// Access rights of the manager (SC_MANAGER_*) and of a service (SERVICE_*), and the
// generic and standard rights the program asks for.
enum : uint32_t {
  kScManagerConnect = 0x0001,
  kScManagerCreateService = 0x0002,
  kScManagerEnumerateService = 0x0004,
  kScManagerLock = 0x0008,
  kScManagerQueryLockStatus = 0x0010,
  kScManagerModifyBootConfig = 0x0020,
  kScManagerAllAccess = 0xF003F,

  kServiceQueryConfig = 0x0001,
  kServiceChangeConfig = 0x0002,
  kServiceQueryStatus = 0x0004,
  kServiceEnumerateDependents = 0x0008,
  kServiceStart = 0x0010,
  kServiceStop = 0x0020,
  kServicePauseContinue = 0x0040,
  kServiceInterrogate = 0x0080,
  kServiceUserDefinedControl = 0x0100,
  kServiceAllAccess = 0xF01FF,

  kAccessDelete = 0x00010000,
  kGenericAll = 0x10000000,
  kGenericExecute = 0x20000000,
  kGenericWrite = 0x40000000,
  kGenericRead = 0x80000000,
};

// Service types (SERVICE_*), start types (SERVICE_*_START), error control
// (SERVICE_ERROR_*), current states (SERVICE_STOPPED ...) and the controls a running
// service accepts (SERVICE_ACCEPT_*).
enum : uint32_t {
  kServiceKernelDriver = 0x01,
  kServiceFileSystemDriver = 0x02,
  kServiceWin32OwnProcess = 0x10,
  kServiceWin32ShareProcess = 0x20,
  kServiceInteractiveProcess = 0x100,
};
enum : uint32_t {
  kServiceBootStart = 0,
  kServiceSystemStart = 1,
  kServiceAutoStart = 2,
  kServiceDemandStart = 3,
  kServiceDisabled = 4,
};
enum : uint32_t {
  kServiceErrorIgnore = 0,
  kServiceErrorNormal = 1,
  kServiceErrorSevere = 2,
  kServiceErrorCritical = 3,
};
enum : uint32_t {
  kServiceStateStopped = 1,
  kServiceStateStartPending = 2,
  kServiceStateStopPending = 3,
  kServiceStateRunning = 4,
  kServiceStateContinuePending = 5,
  kServiceStatePausePending = 6,
  kServiceStatePaused = 7,
};
enum : uint32_t {
  kServiceAcceptStop = 0x1,
  kServiceAcceptPauseContinue = 0x2,
  kServiceAcceptShutdown = 0x4,
};

// SERVICE_STATUS.
struct ServiceStatus {
  uint32_t serviceType = 0;
  uint32_t currentState = 0;
  uint32_t controlsAccepted = 0;
  uint32_t win32ExitCode = 0;
  uint32_t serviceSpecificExitCode = 0;
  uint32_t checkPoint = 0;
  uint32_t waitHint = 0;
};

// The parts of QUERY_SERVICE_CONFIG the program reads, and what CreateService takes
// (the account, load order group, dependencies and password are never given: the
// service runs as LocalSystem in no group).
struct ServiceConfig {
  uint32_t serviceType = kServiceWin32OwnProcess;
  uint32_t startType = kServiceDemandStart;
  uint32_t errorControl = kServiceErrorNormal;
  std::string binaryPath;   // the command line the manager starts, exactly as stored
  std::string displayName;  // CreateService: "" = the service name
  std::string account;      // QueryServiceConfig only ("LocalSystem")
};

class Services {
 public:
  virtual ~Services() = default;

  // OpenSCManager(local machine, active database, access).
  virtual uint32_t OpenManager(uint32_t access, ServiceHandle& manager) = 0;
  // OpenService(manager, name, access). The name compares without regard to case;
  // kErrorServiceDoesNotExist when there is no such service.
  virtual uint32_t Open(ServiceHandle manager, const std::string& name, uint32_t access, ServiceHandle& service) = 0;
  // CreateService(manager, name, display name, access, type, start, error control,
  // binary path, no group, no tag, no dependencies, LocalSystem, no password). Needs
  // kScManagerCreateService on the manager. kErrorServiceExists for a taken name,
  // kErrorServiceMarkedForDelete while a deleted service of that name still exists.
  virtual uint32_t Create(ServiceHandle manager, const std::string& name, const ServiceConfig& config, uint32_t access,
                          ServiceHandle& service) = 0;
  // QueryServiceStatus (kServiceQueryStatus).
  virtual uint32_t QueryStatus(ServiceHandle service, ServiceStatus& status) = 0;
  // QueryServiceConfig (kServiceQueryConfig), asking for the size first.
  virtual uint32_t QueryConfig(ServiceHandle service, ServiceConfig& config) = 0;
  // StartService with no arguments (kServiceStart). Success means the manager began
  // starting it: the state then moves through start pending to running, or back to
  // stopped when the service fails. kErrorServiceAlreadyRunning unless it is stopped.
  virtual uint32_t Start(ServiceHandle service) = 0;
  // ControlService(SERVICE_CONTROL_STOP) (kServiceStop); `status` receives the state
  // the service reported (also on failure, when the manager gave one).
  // kErrorServiceNotActive when stopped, kErrorServiceCannotAcceptControl while a
  // start or stop is pending, kErrorInvalidServiceControl when it does not accept stop.
  virtual uint32_t Stop(ServiceHandle service, ServiceStatus& status) = 0;
  // DeleteService (kAccessDelete): marks the service for deletion; it disappears once
  // it is stopped and every handle to it is closed.
  virtual uint32_t Delete(ServiceHandle service) = 0;
  // CloseServiceHandle of a manager or service handle.
  virtual uint32_t Close(ServiceHandle handle) = 0;
};

}  // namespace velmora::platform
