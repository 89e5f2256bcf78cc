// The service control manager of the simulated machine.
//
// Handles carry the rights they were granted (generic rights mapped as the manager
// maps them) and every call checks the right it needs. Starting and stopping are timed:
// a start puts the service in start pending, which ends after its start delay on the
// machine's clock; a stop control likewise through stop pending. The state a call sees
// is the state at that moment (the machine's timed state is advanced first), so with a
// manual clock the time passes exactly when the program sleeps through the clock port.
#include <mutex>

#include "common/text.h"
#include "platform/errors.h"
#include "platform/sim/core.h"
#include "platform/sim/rules/rules.h"

namespace velmora::sim {

using namespace platform;

namespace {

constexpr uint32_t kReadControl = 0x00020000;  // STANDARD_RIGHTS_READ / WRITE / EXECUTE
// What an interactive user who is not an administrator holds on the manager.
constexpr uint32_t kUserManagerRights =
    kScManagerConnect | kScManagerEnumerateService | kScManagerQueryLockStatus | kReadControl;

uint32_t MapManagerAccess(uint32_t access) {
  uint32_t granted = access & ~(kGenericAll | kGenericExecute | kGenericWrite | kGenericRead);
  if (access & kGenericRead) granted |= kReadControl | kScManagerEnumerateService | kScManagerQueryLockStatus;
  if (access & kGenericWrite) granted |= kReadControl | kScManagerCreateService | kScManagerModifyBootConfig;
  if (access & kGenericExecute) granted |= kReadControl | kScManagerConnect | kScManagerLock;
  if (access & kGenericAll) granted |= kScManagerAllAccess;
  // Opening the manager always grants connect.
  return granted | kScManagerConnect;
}

uint32_t MapServiceAccess(uint32_t access) {
  uint32_t granted = access & ~(kGenericAll | kGenericExecute | kGenericWrite | kGenericRead);
  if (access & kGenericRead)
    granted |=
        kReadControl | kServiceQueryConfig | kServiceQueryStatus | kServiceInterrogate | kServiceEnumerateDependents;
  if (access & kGenericWrite) granted |= kReadControl | kServiceChangeConfig;
  if (access & kGenericExecute)
    granted |= kReadControl | kServiceStart | kServiceStop | kServicePauseContinue | kServiceUserDefinedControl;
  if (access & kGenericAll) granted |= kServiceAllAccess;
  return granted;
}

bool ValidServiceName(const std::string& name) {
  return !name.empty() && name.size() <= 256 && name.find_first_of("/\\") == std::string::npos;
}

bool ValidServiceType(uint32_t type) {
  switch (type) {
    case kServiceKernelDriver:
    case kServiceFileSystemDriver:
    case kServiceWin32OwnProcess:
    case kServiceWin32ShareProcess:
    case kServiceWin32OwnProcess | kServiceInteractiveProcess:
    case kServiceWin32ShareProcess | kServiceInteractiveProcess:
      return true;
    default:
      return false;
  }
}

}  // namespace

// ---- the services' timed step ------------------------------------------------------

void AdvanceServices(MachineState& state, uint64_t now) {
  for (SimService& s : state.services) AdvanceService(s, now);
  // A service marked for deletion goes once it is stopped and no handle to it is open.
  std::erase_if(state.services, [&](const SimService& s) {
    return s.markedForDelete && s.state == kServiceStopped &&
           state.session.handles.Count(HandleKind::Service, s.name) == 0;
  });
}

// ---- the port -------------------------------------------------------------------------

namespace {

// The service behind a service handle that holds `right`; sets `error` otherwise.
SimService* ServiceOf(MachineState& state, ServiceHandle handle, uint32_t right, uint32_t& error) {
  const HandleEntry* entry = state.session.handles.Find(handle, HandleKind::Service);
  SimService* s = entry ? state.FindService(entry->object) : nullptr;
  if (!s) {
    error = kErrorInvalidHandle;
    return nullptr;
  }
  if ((entry->access & right) != right) {
    error = kErrorAccessDenied;
    return nullptr;
  }
  error = kOk;
  return s;
}

const HandleEntry* ManagerOf(MachineState& state, ServiceHandle handle) {
  return state.session.handles.Find(handle, HandleKind::ServiceManager);
}

void FillStatus(const SimService& s, ServiceStatus& status) {
  status = ServiceStatus{};
  status.serviceType = s.serviceType;
  status.currentState = s.state;
  if ((s.state == kServiceRunning || s.state == kServicePaused) && s.onStop != kOnStopRefuse)
    status.controlsAccepted = kServiceAcceptStop;
  if (s.state == kServiceStartPending) status.waitHint = s.startDelayMs == kNoTimer ? 0 : s.startDelayMs;
  if (s.state == kServiceStopPending) status.waitHint = s.stopDelayMs == kNoTimer ? 0 : s.stopDelayMs;
}

}  // namespace

uint32_t SimServices::OpenManager(uint32_t access, ServiceHandle& manager) {
  manager = 0;
  std::lock_guard lock(core_.mutex);
  MachineState& st = core_.state;
  st.session.serviceManagerOpens.push_back(access);
  uint32_t granted = MapManagerAccess(access);
  if (st.failures.serviceManager && (granted & ~kUserManagerRights)) return st.failures.serviceManager;
  manager = st.session.handles.Open(HandleKind::ServiceManager, "", granted);
  return kOk;
}

uint32_t SimServices::Open(ServiceHandle manager, const std::string& name, uint32_t access, ServiceHandle& service) {
  service = 0;
  std::lock_guard lock(core_.mutex);
  MachineState& st = core_.state;
  if (!ManagerOf(st, manager)) return kErrorInvalidHandle;
  if (name.empty() || name.size() > 256) return kErrorInvalidName;
  core_.AdvanceToPresent();
  const SimService* s = st.FindService(name);
  if (!s) return kErrorServiceDoesNotExist;
  service = st.session.handles.Open(HandleKind::Service, s->name, MapServiceAccess(access));
  return kOk;
}

uint32_t SimServices::Create(ServiceHandle manager, const std::string& name, const ServiceConfig& config,
                             uint32_t access, ServiceHandle& service) {
  service = 0;
  std::lock_guard lock(core_.mutex);
  MachineState& st = core_.state;
  const HandleEntry* m = ManagerOf(st, manager);
  if (!m) return kErrorInvalidHandle;
  if (!(m->access & kScManagerCreateService)) return kErrorAccessDenied;
  if (!ValidServiceName(name)) return kErrorInvalidName;
  const bool driver = config.serviceType == kServiceKernelDriver || config.serviceType == kServiceFileSystemDriver;
  if (config.binaryPath.empty() || !ValidServiceType(config.serviceType) || config.startType > kServiceDisabled ||
      (!driver && config.startType < kServiceAutoStart) || config.errorControl > kServiceErrorCritical)
    return kErrorInvalidParameter;
  core_.AdvanceToPresent();
  if (const SimService* same = st.FindService(name))
    return same->markedForDelete ? kErrorServiceMarkedForDelete : kErrorServiceExists;
  const std::string display = config.displayName.empty() ? name : config.displayName;
  for (const SimService& other : st.services) {
    if (text::EqualsNoCase(other.displayName, display) || text::EqualsNoCase(other.name, display) ||
        text::EqualsNoCase(other.displayName, name))
      return kErrorDuplicateServiceName;
  }
  SimService s;
  s.name = name;
  s.displayName = display;
  s.binaryPath = config.binaryPath;
  s.serviceType = config.serviceType;
  s.startType = config.startType;
  s.errorControl = config.errorControl;
  s.state = kServiceStopped;
  st.services.push_back(s);
  service = st.session.handles.Open(HandleKind::Service, name, MapServiceAccess(access));
  return kOk;
}

uint32_t SimServices::QueryStatus(ServiceHandle service, ServiceStatus& status) {
  std::lock_guard lock(core_.mutex);
  core_.AdvanceToPresent();
  uint32_t error;
  SimService* s = ServiceOf(core_.state, service, kServiceQueryStatus, error);
  if (!s) return error;
  FillStatus(*s, status);
  return kOk;
}

uint32_t SimServices::QueryConfig(ServiceHandle service, ServiceConfig& config) {
  std::lock_guard lock(core_.mutex);
  core_.AdvanceToPresent();
  uint32_t error;
  SimService* s = ServiceOf(core_.state, service, kServiceQueryConfig, error);
  if (!s) return error;
  config = ServiceConfig{};
  config.serviceType = s->serviceType;
  config.startType = s->startType;
  config.errorControl = s->errorControl;
  config.binaryPath = s->binaryPath;
  config.displayName = s->displayName;
  config.account = "LocalSystem";
  return kOk;
}

uint32_t SimServices::Start(ServiceHandle service) {
  std::lock_guard lock(core_.mutex);
  core_.AdvanceToPresent();
  uint32_t error;
  SimService* s = ServiceOf(core_.state, service, kServiceStart, error);
  if (!s) return error;
  if (s->markedForDelete) return kErrorServiceMarkedForDelete;
  if (s->startType == kStartDisabled) return kErrorServiceDisabled;
  if (s->state != kServiceStopped) return kErrorServiceAlreadyRunning;
  // The manager starts the service's program: one that is not on the drives fails.
  if (uint32_t missing = rules::FindServiceProgram(core_, *s)) return missing;
  BeginPending(*s, kServiceStartPending, s->onStart == kOnStartHang ? kNoTimer : s->startDelayMs, core_.clock.TickMs());
  core_.AdvanceToPresent();  // a start without delay is running at once
  return kOk;
}

uint32_t SimServices::Stop(ServiceHandle service, ServiceStatus& status) {
  status = ServiceStatus{};
  std::lock_guard lock(core_.mutex);
  core_.AdvanceToPresent();
  uint32_t error;
  SimService* s = ServiceOf(core_.state, service, kServiceStop, error);
  if (!s) return error;
  if (s->state == kServiceStopped)
    error = kErrorServiceNotActive;
  else if (s->state != kServiceRunning && s->state != kServicePaused)
    error = kErrorServiceCannotAcceptControl;
  else if (s->onStop == kOnStopRefuse)
    error = kErrorInvalidServiceControl;
  if (error) {
    FillStatus(*s, status);
    return error;
  }
  std::string name = s->name;
  BeginPending(*s, kServiceStopPending, s->onStop == kOnStopHang ? kNoTimer : s->stopDelayMs, core_.clock.TickMs());
  core_.AdvanceToPresent();
  if (const SimService* after = core_.state.FindService(name)) FillStatus(*after, status);
  return kOk;
}

uint32_t SimServices::Delete(ServiceHandle service) {
  std::lock_guard lock(core_.mutex);
  core_.AdvanceToPresent();
  uint32_t error;
  SimService* s = ServiceOf(core_.state, service, kAccessDelete, error);
  if (!s) return error;
  if (s->markedForDelete) return kErrorServiceMarkedForDelete;
  s->markedForDelete = true;
  return kOk;
}

uint32_t SimServices::Close(ServiceHandle handle) {
  std::lock_guard lock(core_.mutex);
  HandleTable& handles = core_.state.session.handles;
  if (!handles.Close(handle, HandleKind::ServiceManager) && !handles.Close(handle, HandleKind::Service))
    return kErrorInvalidHandle;
  core_.AdvanceToPresent();  // the last handle of a stopped, deleted service removes it
  return kOk;
}

}  // namespace velmora::sim
