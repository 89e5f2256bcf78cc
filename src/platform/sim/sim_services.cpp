// The service control manager of the simulated machine, and the system's "sc" program.
//
// Handles carry the rights they were granted (generic rights mapped as the manager
// maps them) and every call checks the right it needs. Starting and stopping are timed:
// a start puts the service in start pending, which ends after its start delay on the
// machine's clock; a stop control likewise through stop pending. The state a call
// sees is the state at that moment (SettleServices runs first), so with a manual clock
// the time passes exactly when the program sleeps through the clock port.
#include <mutex>

#include "common/text.h"
#include "platform/errors.h"
#include "platform/sim/core.h"

namespace velmora::sim {

using namespace platform;

namespace {

constexpr uint32_t kReadControl = 0x00020000;  // STANDARD_RIGHTS_READ / WRITE / EXECUTE
// What an interactive user who is not an administrator holds on the manager.
constexpr uint32_t kUserManagerRights =
    kScManagerConnect | kScManagerEnumerateService | kScManagerQueryLockStatus | kReadControl;

// Strips the four generic bits, adds the manager rights each one stands for, then always adds
// connect; for example, kGenericRead alone maps to read control, enumerate, query lock status and
// connect, all within kUserManagerRights.
uint32_t MapManagerAccess(uint32_t access) {
  // Specific rights the caller asked for pass through unchanged.
  uint32_t granted = access & ~(kGenericAll | kGenericExecute | kGenericWrite | kGenericRead);
  if (access & kGenericRead) granted |= kReadControl | kScManagerEnumerateService | kScManagerQueryLockStatus;
  if (access & kGenericWrite) granted |= kReadControl | kScManagerCreateService | kScManagerModifyBootConfig;
  if (access & kGenericExecute) granted |= kReadControl | kScManagerConnect | kScManagerLock;
  if (access & kGenericAll) granted |= kScManagerAllAccess;
  // Opening the manager always grants connect.
  return granted | kScManagerConnect;
}

// Same mapping for service handles, but nothing is added unconditionally: a request of 0 gives a
// handle on which every ServiceOf check fails with access denied.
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

// Used by Create only; Open checks just the length, so there a name with a slash is not refused
// but reported as a service that does not exist.
bool ValidServiceName(const std::string& name) {
  return !name.empty() && name.size() <= 256 && name.find_first_of("/\\") == std::string::npos;
}

// Only these six exact values pass; the interactive flag is allowed only with the two process
// types, and any other bit makes Create fail with kErrorInvalidParameter.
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

bool IsPending(uint32_t state) { return state == kServiceStartPending || state == kServiceStopPending; }

// Begins a pending state that ends after `delayMs` (kNoTimer: never by itself).
void BeginPending(SimService& s, uint32_t state, uint32_t delayMs, uint64_t now) {
  // For example, a delay of 3000 at tick 10000 gives pendingEndTick 13000, and SettleServices ends
  // the state at the first call with a tick of 13000 or more; with kNoTimer no end tick is kept.
  s.state = state;
  s.pendingLeftMs = delayMs;
  s.pendingEndKnown = delayMs != kNoTimer;
  s.pendingEndTick = delayMs == kNoTimer ? 0 : now + delayMs;
}

}  // namespace

// ---- the core's view of the services -----------------------------------------------

void Core::SettleServices() {
  // The tick is read once, so every service settles against the same moment.
  const uint64_t now = clock.TickMs();
  auto& list = state.services;
  for (SimService& s : list) {
    // A pending service with kNoTimer left stays pending; nothing in this loop ends it.
    if (!IsPending(s.state) || s.pendingLeftMs == kNoTimer) continue;
    if (!s.pendingEndKnown) {  // loaded while pending: the rest of the delay starts now
      s.pendingEndKnown = true;
      s.pendingEndTick = now + s.pendingLeftMs;
    }
    // The state ends when now reaches the end tick, not only after passing it.
    if (now < s.pendingEndTick) continue;
    // Start pending becomes running and stop pending becomes stopped; the timer fields are reset
    // so a later BeginPending starts from clean values.
    s.state = s.state == kServiceStartPending ? kServiceRunning : kServiceStopped;
    s.pendingLeftMs = kNoTimer;
    s.pendingEndKnown = false;
    s.pendingEndTick = 0;
  }
  // The iterator returned by erase keeps the walk valid; a service is removed only when it is
  // marked, stopped, and no open handle names it, names compared ignoring case.
  for (auto it = list.begin(); it != list.end();) {
    bool open = false;
    for (const auto& [handle, entry] : state.session.serviceHandles)
      open = open || text::EqualsNoCase(entry.service, it->name);
    if (it->markedForDelete && it->state == kServiceStopped && !open)
      it = list.erase(it);
    else
      ++it;
  }
}

// Takes no lock itself; settling first lets a spooler whose start delay has passed count as
// running.
bool Core::SpoolerRunning() {
  SettleServices();
  const SimService* s = state.FindService("Spooler");
  return s && s->state == kServiceRunning;
}

// ---- the port -------------------------------------------------------------------------

namespace {

using HandleEntry = Session::ServiceHandleEntry;

// The entry of a handle of the wanted kind, or null.
HandleEntry* FindHandle(MachineState& state, ServiceHandle handle, bool manager) {
  auto it = state.session.serviceHandles.find(handle);
  // Manager handles are the entries with an empty service name, so a service handle passed as a
  // manager, or the reverse, gives null.
  if (it == state.session.serviceHandles.end() || it->second.service.empty() != manager) return nullptr;
  return &it->second;
}

ServiceHandle NewHandle(MachineState& state, const std::string& service, uint32_t access) {
  // Handle values come from a counter stepped by 4, so with the counter at 8 this handle is 8 and
  // the next one 12; closed values are not handed out again.
  ServiceHandle h = state.session.nextServiceHandle;
  state.session.nextServiceHandle += 4;
  state.session.serviceHandles[h] = HandleEntry{service, access};
  return h;
}

// The service behind a service handle that holds `right`; sets `error` otherwise.
SimService* ServiceOf(MachineState& state, ServiceHandle handle, uint32_t right, uint32_t& error) {
  // A handle whose service has already been removed also gives kErrorInvalidHandle; rights are
  // checked only after the service is found.
  HandleEntry* entry = FindHandle(state, handle, false);
  SimService* s = entry ? state.FindService(entry->service) : nullptr;
  if (!s) {
    error = kErrorInvalidHandle;
    return nullptr;
  }
  // Every bit of `right` must be held, not just one of them.
  if ((entry->access & right) != right) {
    error = kErrorAccessDenied;
    return nullptr;
  }
  error = kOk;
  return s;
}

// waitHint is the full configured delay rather than the time left: a stop delay of 2000 still
// reports 2000 after 1500 ms have passed, and kNoTimer reports 0.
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

// Every request is recorded, failed ones included; a configured failure applies only when the
// mapped rights exceed kUserManagerRights, so kGenericWrite fails but connect alone succeeds.
uint32_t SimServices::OpenManager(uint32_t access, ServiceHandle& manager) {
  manager = 0;
  std::lock_guard lock(core_.mutex);
  MachineState& st = core_.state;
  st.session.serviceManagerOpens.push_back(access);
  uint32_t granted = MapManagerAccess(access);
  if (st.failures.serviceManager && (granted & ~kUserManagerRights)) return st.failures.serviceManager;
  manager = NewHandle(st, "", granted);
  return kOk;
}

uint32_t SimServices::Open(ServiceHandle manager, const std::string& name, uint32_t access, ServiceHandle& service) {
  service = 0;
  std::lock_guard lock(core_.mutex);
  MachineState& st = core_.state;
  // The handle stores the found service's own name rather than the caller's spelling.
  if (!FindHandle(st, manager, true)) return kErrorInvalidHandle;
  if (name.empty() || name.size() > 256) return kErrorInvalidName;
  core_.SettleServices();
  const SimService* s = st.FindService(name);
  if (!s) return kErrorServiceDoesNotExist;
  service = NewHandle(st, s->name, MapServiceAccess(access));
  return kOk;
}

uint32_t SimServices::Create(ServiceHandle manager, const std::string& name, const ServiceConfig& config,
                             uint32_t access, ServiceHandle& service) {
  service = 0;
  std::lock_guard lock(core_.mutex);
  MachineState& st = core_.state;
  HandleEntry* m = FindHandle(st, manager, true);
  if (!m) return kErrorInvalidHandle;
  if (!(m->access & kScManagerCreateService)) return kErrorAccessDenied;
  if (!ValidServiceName(name)) return kErrorInvalidName;
  // Start types below kServiceAutoStart are allowed only for the two driver types.
  const bool driver = config.serviceType == kServiceKernelDriver || config.serviceType == kServiceFileSystemDriver;
  if (config.binaryPath.empty() || !ValidServiceType(config.serviceType) || config.startType > kServiceDisabled ||
      (!driver && config.startType < kServiceAutoStart) || config.errorControl > kServiceErrorCritical)
    return kErrorInvalidParameter;
  // Settling first removes a deleted service that is now stopped with no handles, which frees its
  // name; one still waiting on a handle or a stop gives kErrorServiceMarkedForDelete.
  core_.SettleServices();
  if (const SimService* same = st.FindService(name))
    return same->markedForDelete ? kErrorServiceMarkedForDelete : kErrorServiceExists;
  const std::string display = config.displayName.empty() ? name : config.displayName;
  // The new display name may match no display or key name, and the new key name no display name;
  // with an existing Foo shown as Bar, name Baz with display foo fails, and so does name bar.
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
  // The new service starts stopped with every other field at its default.
  st.services.push_back(s);
  service = NewHandle(st, name, MapServiceAccess(access));
  return kOk;
}

uint32_t SimServices::QueryStatus(ServiceHandle service, ServiceStatus& status) {
  std::lock_guard lock(core_.mutex);
  // Settling before the access check makes the status reflect the time elapsed since the last
  // call.
  core_.SettleServices();
  uint32_t error;
  SimService* s = ServiceOf(core_.state, service, kServiceQueryStatus, error);
  if (!s) return error;
  FillStatus(*s, status);
  return kOk;
}

uint32_t SimServices::QueryConfig(ServiceHandle service, ServiceConfig& config) {
  std::lock_guard lock(core_.mutex);
  core_.SettleServices();
  uint32_t error;
  SimService* s = ServiceOf(core_.state, service, kServiceQueryConfig, error);
  if (!s) return error;
  config = ServiceConfig{};
  config.serviceType = s->serviceType;
  config.startType = s->startType;
  config.errorControl = s->errorControl;
  config.binaryPath = s->binaryPath;
  config.displayName = s->displayName;
  // The account is reported as LocalSystem for every service.
  config.account = "LocalSystem";
  return kOk;
}

uint32_t SimServices::Start(ServiceHandle service) {
  std::lock_guard lock(core_.mutex);
  core_.SettleServices();
  uint32_t error;
  SimService* s = ServiceOf(core_.state, service, kServiceStart, error);
  if (!s) return error;
  // Checked in this order; a service in either pending state reports kErrorServiceAlreadyRunning.
  if (s->markedForDelete) return kErrorServiceMarkedForDelete;
  if (s->startType == kStartDisabled) return kErrorServiceDisabled;
  if (s->state != kServiceStopped) return kErrorServiceAlreadyRunning;
  // A hanging start stays pending for good; otherwise the second settle ends a zero delay at once,
  // since the end tick equals the current tick.
  BeginPending(*s, kServiceStartPending, s->onStart == kOnStartHang ? kNoTimer : s->startDelayMs, core_.clock.TickMs());
  core_.SettleServices();  // a start without delay is running at once
  return kOk;
}

uint32_t SimServices::Stop(ServiceHandle service, ServiceStatus& status) {
  status = ServiceStatus{};
  std::lock_guard lock(core_.mutex);
  core_.SettleServices();
  uint32_t error;
  SimService* s = ServiceOf(core_.state, service, kServiceStop, error);
  if (!s) return error;
  // Stopped gives not active, either pending state gives cannot accept control, and a refusing
  // service gives invalid control; each still reports its current status.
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
  // `s` points into the services list, which the next settle may erase from, so the service is
  // found again by name afterwards.
  std::string name = s->name;
  BeginPending(*s, kServiceStopPending, s->onStop == kOnStopHang ? kNoTimer : s->stopDelayMs, core_.clock.TickMs());
  core_.SettleServices();
  // If the service is gone, status stays zeroed.
  if (const SimService* after = core_.state.FindService(name)) FillStatus(*after, status);
  return kOk;
}

uint32_t SimServices::Delete(ServiceHandle service) {
  std::lock_guard lock(core_.mutex);
  core_.SettleServices();
  uint32_t error;
  SimService* s = ServiceOf(core_.state, service, kAccessDelete, error);
  if (!s) return error;
  if (s->markedForDelete) return kErrorServiceMarkedForDelete;
  // Only marks the service; SettleServices removes it once it is stopped and no handle names it,
  // which cannot happen while this handle is open.
  s->markedForDelete = true;
  return kOk;
}

uint32_t SimServices::Close(ServiceHandle handle) {
  std::lock_guard lock(core_.mutex);
  auto& handles = core_.state.session.serviceHandles;
  // Either kind of handle is closed here; an unknown value gives kErrorInvalidHandle.
  if (!handles.erase(handle)) return kErrorInvalidHandle;
  core_.SettleServices();  // the last handle of a stopped, deleted service removes it
  return kOk;
}

// ---- sc.exe ---------------------------------------------------------------------------

uint32_t RunServiceControlTool(const ToolCall& call, Machine& machine) {
  // Only "sc delete NAME" is known; any other use is a usage error.
  if (call.args.size() != 2 || !text::EqualsNoCase(call.args[0], "delete")) return kErrorInvalidCommandLine;
  Services& services = *machine.Ports().services;
  ServiceHandle manager = 0;
  // Connect alone stays within kUserManagerRights, so a configured manager failure does not stop
  // this call.
  uint32_t rc = services.OpenManager(kScManagerConnect, manager);
  if (rc) return rc;
  ServiceHandle service = 0;
  rc = services.Open(manager, call.args[1], kAccessDelete, service);
  // The service handle is closed right after the delete so that Close's settle can remove a
  // stopped service; the manager is closed on every path once it was opened, and close results are
  // ignored.
  if (!rc) {
    rc = services.Delete(service);
    services.Close(service);
  }
  services.Close(manager);
  return rc;
}

}  // namespace velmora::sim
