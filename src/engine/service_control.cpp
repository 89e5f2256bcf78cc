/*
 * Drives the Windows service control manager for the engine. Each ServiceControl owns one manager
 * handle and at most one service handle; the opening and creating methods replace them and the
 * destructor releases them. A service must be opened or created before IsRunning, Start, Stop or
 * Delete act on it. Each failure stores its system code through Failed, so LastError holds the
 * latest one, and writes a progress line, most of them only in debug mode. RestartSpooler chains
 * OpenService, Stop and Start.
 */
#include "engine/service_control.h"

#include "base/report.h"
#include "base/switches.h"
#include "base/translate.h"
#include "common/cmdline.h"
#include "common/text.h"
#include "engine/installer_service.h"
#include "engine/output_capture.h"
#include "platform/errors.h"
#include "platform/platform.h"

namespace velmora::engine {

using platform::Current;

namespace {

// Both texts go through the translation and are formatted with the code and its system
// description; FormatOr gets the untranslated text as its second format.
constexpr const char* kOpenServiceFailedFormat = "打开服务: Spooler 失败. 错误码: %d. 错误描述: %s.";
constexpr const char* kStopServiceFailedFormat = "停止服务: Spooler 失败. 错误码: %d. 错误描述: %s.";

// Start and Stop: a first wait, then this many checks with a wait after each failed one.
constexpr uint32_t kFirstWaitMs = 1000;
// With the first wait, 36 failed checks give 1000 + 36 × 1000 = 37000 ms before Start or Stop
// reports a timeout.
constexpr uint32_t kPollWaitMs = 1000;
constexpr int kPolls = 36;

bool Debug() { return base::TheSwitches().debugMode != 0; }

std::string ErrorText(uint32_t code) { return Current().system->ErrorText(code); }

// A debug line in English (not translated).
template <typename... Args>
void DebugLine(uint32_t color, const char* format, const Args&... args) {
  if (Debug()) base::ReportMessage(color, text::Format(format, args...));
}

// A line with a Chinese source text, through the translation.
void TranslatedLine(uint32_t color, const char* format, uint32_t code) {
  base::ReportMessage(color, text::FormatOr(base::Translate(format), format, {code, ErrorText(code)}));
}

}  // namespace

// A failure leaves manager_ at 0 and sets lastError_ without any line; OpenManager can try again
// with full access.
ServiceControl::ServiceControl() {
  uint32_t rc = Current().services->OpenManager(platform::kGenericExecute, manager_);
  if (rc != platform::kOk) {
    manager_ = 0;
    lastError_ = rc;
  }
}

ServiceControl::~ServiceControl() { CloseHandles(); }

// The service handle is closed first, then the manager. Each handle is closed only when nonzero
// and then reset to 0, so the destructor running after Delete closes nothing twice.
void ServiceControl::CloseHandles() {
  platform::Services& services = *Current().services;
  if (service_) services.Close(service_);
  service_ = 0;
  if (manager_) services.Close(manager_);
  manager_ = 0;
}

// This also drops any open service, so OpenService or Create must follow before the service
// methods are used again.
bool ServiceControl::OpenManager() {
  CloseHandles();
  uint32_t rc = Current().services->OpenManager(platform::kScManagerAllAccess, manager_);
  if (rc == platform::kOk) return true;
  manager_ = 0;
  DebugLine(base::kColorFailure, "OpenSCManager failed. error: %d. msg: %s.", rc, ErrorText(rc));
  return Failed(rc);
}

bool ServiceControl::OpenService(const std::string& name) {
  platform::Services& services = *Current().services;
  if (service_) services.Close(service_);
  service_ = 0;
  uint32_t rc = services.Open(manager_, name, kServiceControlRights, service_);
  if (rc == platform::kOk) {
    name_ = name;
    DebugLine(base::kColorInfo, "OpenService %s.", name);
    return true;
  }
  service_ = 0;
  // The text names the spooler whatever the service.
  if (Debug()) TranslatedLine(base::kColorFailure, kOpenServiceFailedFormat, rc);
  return Failed(rc);
}

// A failed query answers false, so a false result alone cannot tell "not in that state" from
// "unknown"; only lastError_ changes in the second case.
bool ServiceControl::QueryState(uint32_t wanted) {
  platform::ServiceStatus status;
  uint32_t rc = Current().services->QueryStatus(service_, status);
  if (rc != platform::kOk) {
    DebugLine(base::kColorFailure, "QueryServiceStatus: %s failed. error: %d. msg: %s.", name_, rc, ErrorText(rc));
    return Failed(rc);
  }
  return status.currentState == wanted;
}

bool ServiceControl::IsRunning() { return QueryState(platform::kServiceStateRunning); }

bool ServiceControl::IsStopped() { return QueryState(platform::kServiceStateStopped); }

// No check comes before the first sleep, so even an immediate success costs 1 s. A service that
// runs at the third check returns after 3000 ms.
template <typename Done>
bool ServiceControl::WaitFor(Done done) {
  platform::Clock& clock = *Current().clock;
  clock.Sleep(kFirstWaitMs);
  for (int i = 0; i < kPolls; ++i) {
    if (done()) return true;
    clock.Sleep(kPollWaitMs);
  }
  return false;
}

bool ServiceControl::Start() {
  uint32_t rc = Current().services->Start(service_);
  if (rc != platform::kOk) {
    DebugLine(base::kColorFailure, "Start service failed. error: %d. msg: %s.", rc, ErrorText(rc));
    return Failed(rc);
  }
  // Query errors during the wait also reach lastError_, but a timeout then replaces them with the
  // timeout code.
  if (WaitFor([this] { return IsRunning(); })) {
    DebugLine(base::kColorInfo, "StartService %s OK.", name_);
    return true;
  }
  // The manager reports nothing of its own here: the wait itself timed out.
  const uint32_t timeout = platform::kErrorServiceRequestTimeout;
  DebugLine(base::kColorFailure, "Start service overtime. error: %d. msg: %s.", timeout, ErrorText(timeout));
  return Failed(timeout);
}

bool ServiceControl::Stop() {
  platform::ServiceStatus status;
  uint32_t rc = Current().services->Stop(service_, status);
  if (rc != platform::kOk) {
    // Always reported, and it names the spooler whatever the service.
    TranslatedLine(base::kColorFailure, kStopServiceFailedFormat, rc);
    return Failed(rc);
  }
  if (WaitFor([this] { return IsStopped(); })) {
    DebugLine(base::kColorInfo, "StopService %s OK", name_);
    return true;
  }
  const uint32_t timeout = platform::kErrorServiceRequestTimeout;
  DebugLine(base::kColorFailure, "Stop service overtime. error: %d. msg: %s.", timeout, ErrorText(timeout));
  return Failed(timeout);
}

bool ServiceControl::Create(const std::string& programPath) {
  platform::Services& services = *Current().services;
  const std::string name = kInstallerServiceName;
  if (service_) services.Close(service_);
  service_ = 0;
  // This code stays when the path is empty or holds a quote. The manager is then never called, and
  // the failure line and LastError carry it. For C:\Program Files\a.exe the registered path
  // becomes "C:\Program Files\a.exe", quotes included.
  uint32_t rc = platform::kErrorInvalidName;
  // The registered command line is the program path in quotes, so that a path with
  // blanks names one program. A quote cannot be part of a path.
  if (!programPath.empty() && programPath.find('"') == std::string::npos) {
    platform::ServiceConfig config;
    config.serviceType = platform::kServiceWin32OwnProcess;
    config.startType = platform::kServiceAutoStart;
    config.errorControl = platform::kServiceErrorNormal;
    config.binaryPath = "\"" + programPath + "\"";
    config.displayName = kInstallerServiceDisplayName;
    rc = services.Create(manager_, name, config, platform::kServiceAllAccess, service_);
  }
  if (rc == platform::kOk) {
    name_ = name;
    DebugLine(base::kColorInfo, "CreateService: %s OK.", name);
    return true;
  }
  service_ = 0;
  DebugLine(base::kColorFailure, "CreateService: %s failed. error: %d. msg: %s.", name, rc, ErrorText(rc));
  return Failed(rc);
}

bool ServiceControl::Delete() {
  // Stop's answer is not checked; the handles are closed and the deletion runs either way.
  if (IsRunning()) Stop();
  CloseHandles();
  // name_ is quoted as one argument, so blanks in it cannot split it.
  RunResult run = RunProcessAndWait("sc delete " + cmdline::QuoteArgument(name_));
  if (run.ran) {
    DebugLine(base::kColorInfo, "DeleteService %s OK.", name_);
    return true;
  }
  DebugLine(base::kColorFailure, "DeleteService failed. error: %d. retCode: %d.", run.error, run.exitCode);
  return Failed(run.error);
}

bool RestartSpooler() {
  ServiceControl control;
  if (!control.OpenService("Spooler")) return false;
  // Start runs even when Stop failed or timed out, so the answer is Start's.
  if (control.IsRunning()) control.Stop();
  return control.Start();
}

}  // namespace velmora::engine
