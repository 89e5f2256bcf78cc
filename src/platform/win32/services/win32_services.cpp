/*
 * Maps the services port onto the service control manager. A ServiceHandle is the SC_HANDLE cast
 * back and forth, so a handle from OpenManager feeds Open or Create, and each handle obtained is
 * released only through Close. Each call returns kOk or a Win32 error, with its own fallback code
 * passed to LastErrorOr. Status and configuration are copied field by field into the port's own
 * structs.
 */
#include "platform/win32/services/win32_services.h"

#include <vector>

#include "platform/errors.h"
#include "platform/win32/win32_api.h"

namespace velmora::platform::win32 {
namespace {

SC_HANDLE Sc(ServiceHandle h) { return reinterpret_cast<SC_HANDLE>(h); }
ServiceHandle Handle(SC_HANDLE h) { return reinterpret_cast<ServiceHandle>(h); }

void FromWin32(const SERVICE_STATUS& s, ServiceStatus& out) {
  out.serviceType = s.dwServiceType;
  out.currentState = s.dwCurrentState;
  out.controlsAccepted = s.dwControlsAccepted;
  out.win32ExitCode = s.dwWin32ExitCode;
  out.serviceSpecificExitCode = s.dwServiceSpecificExitCode;
  out.checkPoint = s.dwCheckPoint;
  out.waitHint = s.dwWaitHint;
}

}  // namespace

uint32_t Win32Services::OpenManager(uint32_t access, ServiceHandle& manager) {
  SC_HANDLE h = ::OpenSCManagerW(nullptr, nullptr, access);
  // manager is set even on failure, to the converted null handle, so callers must check the return
  // code rather than the handle.
  manager = Handle(h);
  return h ? kOk : LastErrorOr(kErrorAccessDenied);
}

uint32_t Win32Services::Open(ServiceHandle manager, const std::string& name, uint32_t access, ServiceHandle& service) {
  std::wstring w = Wide(name);
  SC_HANDLE h = ::OpenServiceW(Sc(manager), w.c_str(), access);
  service = Handle(h);
  return h ? kOk : LastErrorOr(kErrorServiceDoesNotExist);
}

uint32_t Win32Services::Create(ServiceHandle manager, const std::string& name, const ServiceConfig& config,
                               uint32_t access, ServiceHandle& service) {
  std::wstring w = Wide(name);
  // An empty display name falls back to the service name. Dependencies, load order group, account
  // and password are all null, so the system defaults apply.
  std::wstring display = Wide(config.displayName.empty() ? name : config.displayName);
  std::wstring binary = Wide(config.binaryPath);
  SC_HANDLE h = ::CreateServiceW(Sc(manager), w.c_str(), display.c_str(), access, config.serviceType, config.startType,
                                 config.errorControl, binary.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr);
  service = Handle(h);
  return h ? kOk : LastErrorOr(kErrorInvalidParameter);
}

uint32_t Win32Services::QueryStatus(ServiceHandle service, ServiceStatus& status) {
  SERVICE_STATUS s{};
  if (!::QueryServiceStatus(Sc(service), &s)) return LastErrorOr(kErrorInvalidHandle);
  FromWin32(s, status);
  return kOk;
}

uint32_t Win32Services::QueryConfig(ServiceHandle service, ServiceConfig& config) {
  DWORD needed = 0;
  std::vector<uint8_t> buffer;
  ::SetLastError(ERROR_SUCCESS);
  if (!::QueryServiceConfigW(Sc(service), nullptr, 0, &needed)) {
    // The size first, then a buffer of that size; again when the configuration grew.
    for (int attempt = 0;; ++attempt) {
      // Each pass reads the error of the last failed call. A buffer shortage with a nonzero size
      // gets a buffer of that size and another call, up to 4 retries. Any other error, a zero size
      // or the fifth pass ends the loop, with kErrorInsufficientBuffer when the error reads 0.
      DWORD error = ::GetLastError();
      if (error != ERROR_INSUFFICIENT_BUFFER || needed == 0 || attempt == 4)
        return error ? static_cast<uint32_t>(error) : uint32_t{kErrorInsufficientBuffer};
      buffer.assign(needed, 0);
      if (::QueryServiceConfigW(Sc(service), reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buffer.data()), needed, &needed))
        break;
    }
  }
  // A null-buffer query that succeeds leaves no configuration to read, so it is reported as too
  // small.
  if (buffer.empty()) return kErrorInsufficientBuffer;  // a configuration always has a size
  const auto* c = reinterpret_cast<const QUERY_SERVICE_CONFIGW*>(buffer.data());
  config = ServiceConfig{};
  config.serviceType = c->dwServiceType;
  config.startType = c->dwStartType;
  config.errorControl = c->dwErrorControl;
  config.binaryPath = Narrow(c->lpBinaryPathName);
  config.displayName = Narrow(c->lpDisplayName);
  config.account = Narrow(c->lpServiceStartName);
  return kOk;
}

uint32_t Win32Services::Start(ServiceHandle service) {
  return ::StartServiceW(Sc(service), 0, nullptr) ? kOk : LastErrorOr(kErrorServiceNotActive);
}

uint32_t Win32Services::Stop(ServiceHandle service, ServiceStatus& status) {
  SERVICE_STATUS s{};
  // The status is copied on both paths. On failure it holds what ControlService left in it, or
  // zeros if it wrote nothing.
  BOOL ok = ::ControlService(Sc(service), SERVICE_CONTROL_STOP, &s);
  uint32_t error = ok ? kOk : LastErrorOr(kErrorInvalidServiceControl);
  FromWin32(s, status);
  return error;
}

uint32_t Win32Services::Delete(ServiceHandle service) {
  return ::DeleteService(Sc(service)) ? kOk : LastErrorOr(kErrorAccessDenied);
}

uint32_t Win32Services::Close(ServiceHandle handle) {
  return ::CloseServiceHandle(Sc(handle)) ? kOk : LastErrorOr(kErrorInvalidHandle);
}

}  // namespace velmora::platform::win32
