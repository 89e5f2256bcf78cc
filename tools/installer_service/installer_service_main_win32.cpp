// DrvInstallerSvc.exe: a Windows service program. Started by the service control
// manager it registers its control handler and a notification for arriving USB printing
// interfaces, reports "running", runs InstallerServiceRun until a stop or shutdown
// control arrives, and reports "stopped". What it moves goes to the debugger output.
// Started from a console (the dispatcher cannot connect to the service control manager)
// it runs InstallerServiceConsoleMain instead.
#include "tool_support/win32_tool_main.h"
// After windows.h: device-change notifications.
#include <dbt.h>

#include "installer_service/installer_service.h"
#include "platform/win32/win32_platform.h"

namespace {

// GUID_DEVINTERFACE_USBPRINT: the interface of USB printing devices.
constexpr GUID kUsbPrintInterface = {0x28d78fad, 0x5a12, 0x11d1, {0xae, 0x5b, 0x00, 0x00, 0xf8, 0x03, 0xa8, 0xc2}};

wchar_t g_serviceName[] = L"VelmoraPrinterInstaller";
SERVICE_STATUS_HANDLE g_statusHandle = nullptr;
HANDLE g_stopEvent = nullptr;
HANDLE g_arrivalEvent = nullptr;
SERVICE_STATUS g_status{};

void ReportStatus(DWORD state, DWORD exitCode, DWORD waitHintMs) {
  static DWORD checkPoint = 1;
  g_status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
  g_status.dwCurrentState = state;
  g_status.dwWin32ExitCode = exitCode;
  g_status.dwWaitHint = waitHintMs;
  g_status.dwControlsAccepted =
      state == SERVICE_START_PENDING ? 0 : SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_SHUTDOWN;
  g_status.dwCheckPoint = (state == SERVICE_RUNNING || state == SERVICE_STOPPED) ? 0 : checkPoint++;
  ::SetServiceStatus(g_statusHandle, &g_status);
}

DWORD WINAPI ControlHandler(DWORD control, DWORD eventType, LPVOID, LPVOID) {
  switch (control) {
    case SERVICE_CONTROL_STOP:
    case SERVICE_CONTROL_SHUTDOWN:
      ReportStatus(SERVICE_STOP_PENDING, NO_ERROR, 3000);
      ::SetEvent(g_stopEvent);
      return NO_ERROR;
    case SERVICE_CONTROL_DEVICEEVENT:
      if (eventType == DBT_DEVICEARRIVAL && g_arrivalEvent) ::SetEvent(g_arrivalEvent);
      return NO_ERROR;
    case SERVICE_CONTROL_INTERROGATE:
      return NO_ERROR;
    default:
      return ERROR_CALL_NOT_IMPLEMENTED;
  }
}

class EventWaits final : public velmora::tools::ServiceEvents {
 public:
  velmora::tools::ServiceEvent Wait(uint32_t ms) override {
    HANDLE handles[] = {g_stopEvent, g_arrivalEvent};
    switch (::WaitForMultipleObjects(2, handles, FALSE, ms)) {
      case WAIT_OBJECT_0 + 1:
        return velmora::tools::ServiceEvent::DeviceArrival;
      case WAIT_TIMEOUT:
        return velmora::tools::ServiceEvent::TimeOut;
      default:  // the stop event, or waiting is no longer possible
        return velmora::tools::ServiceEvent::Stop;
    }
  }
};

// The service's log: the debugger output.
class DebugOutput final : public velmora::tools::ToolOutput {
 public:
  void Write(std::string_view text) override {
    int n = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
    ::OutputDebugStringW(wide.c_str());
  }
};

void WINAPI ServiceMain(DWORD, LPWSTR*) {
  g_statusHandle = ::RegisterServiceCtrlHandlerExW(g_serviceName, ControlHandler, nullptr);
  if (g_statusHandle == nullptr) return;
  ReportStatus(SERVICE_START_PENDING, NO_ERROR, 3000);
  g_stopEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  g_arrivalEvent = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (g_stopEvent == nullptr || g_arrivalEvent == nullptr) {
    ReportStatus(SERVICE_STOPPED, ::GetLastError(), 0);
    return;
  }
  // Arrivals of USB printing interfaces wake the service; without the notification it
  // still scans once a poll period.
  DEV_BROADCAST_DEVICEINTERFACE_W filter{};
  filter.dbcc_size = sizeof filter;
  filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
  filter.dbcc_classguid = kUsbPrintInterface;
  HDEVNOTIFY notification = ::RegisterDeviceNotificationW(g_statusHandle, &filter, DEVICE_NOTIFY_SERVICE_HANDLE);
  ReportStatus(SERVICE_RUNNING, NO_ERROR, 0);

  velmora::platform::Install(velmora::platform::win32::MakePlatform());
  EventWaits events;
  DebugOutput log;
  DWORD code = velmora::tools::InstallerServiceRun(velmora::tools::win32::ProgramPath(), events, log);

  if (notification) ::UnregisterDeviceNotification(notification);
  ::CloseHandle(g_arrivalEvent);
  g_arrivalEvent = nullptr;
  ::CloseHandle(g_stopEvent);
  g_stopEvent = nullptr;
  ReportStatus(SERVICE_STOPPED, code, 0);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  SERVICE_TABLE_ENTRYW table[] = {{g_serviceName, ServiceMain}, {nullptr, nullptr}};
  if (::StartServiceCtrlDispatcherW(table)) return 0;
  if (::GetLastError() != ERROR_FAILED_SERVICE_CONTROLLER_CONNECT) return static_cast<int>(::GetLastError());
  velmora::platform::Install(velmora::platform::win32::MakePlatform());
  velmora::tools::win32::StdoutToolOutput out;
  velmora::tools::ToolRun run{velmora::tools::win32::ProgramPath(), velmora::tools::win32::Arguments(argc, argv), out};
  return static_cast<int>(velmora::tools::InstallerServiceConsoleMain(run));
}
