// DrvInstallerSvc.exe: a Windows service program. Started by the service control
// manager it registers its control handler, reports "running", runs
// InstallerServiceRun until a stop or shutdown control arrives, and reports
// "stopped". Started from a console (the dispatcher cannot connect to the service
// control manager) it runs InstallerServiceConsoleMain instead.
#include "tool_support/win32_tool_main.h"
#include "installer_service/installer_service.h"

namespace {

wchar_t g_serviceName[] = L"VelmoraPrinterInstaller";
SERVICE_STATUS_HANDLE g_statusHandle = nullptr;
HANDLE g_stopEvent = nullptr;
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

DWORD WINAPI ControlHandler(DWORD control, DWORD, LPVOID, LPVOID) {
  switch (control) {
    case SERVICE_CONTROL_STOP:
    case SERVICE_CONTROL_SHUTDOWN:
      ReportStatus(SERVICE_STOP_PENDING, NO_ERROR, 3000);
      ::SetEvent(g_stopEvent);
      return NO_ERROR;
    case SERVICE_CONTROL_INTERROGATE:
      return NO_ERROR;
    default:
      return ERROR_CALL_NOT_IMPLEMENTED;
  }
}

class EventStopSignal final : public velmora::tools::ServiceStopSignal {
 public:
  bool WaitForStop(uint32_t ms) override { return ::WaitForSingleObject(g_stopEvent, ms) == WAIT_OBJECT_0; }
};

void WINAPI ServiceMain(DWORD, LPWSTR*) {
  g_statusHandle = ::RegisterServiceCtrlHandlerExW(g_serviceName, ControlHandler, nullptr);
  if (g_statusHandle == nullptr) return;
  ReportStatus(SERVICE_START_PENDING, NO_ERROR, 3000);
  g_stopEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (g_stopEvent == nullptr) {
    ReportStatus(SERVICE_STOPPED, ::GetLastError(), 0);
    return;
  }
  ReportStatus(SERVICE_RUNNING, NO_ERROR, 0);
  EventStopSignal stop;
  DWORD code = velmora::tools::InstallerServiceRun(stop);
  ::CloseHandle(g_stopEvent);
  g_stopEvent = nullptr;
  ReportStatus(SERVICE_STOPPED, code, 0);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  SERVICE_TABLE_ENTRYW table[] = {{g_serviceName, ServiceMain}, {nullptr, nullptr}};
  if (::StartServiceCtrlDispatcherW(table)) return 0;
  if (::GetLastError() != ERROR_FAILED_SERVICE_CONTROLLER_CONNECT) return static_cast<int>(::GetLastError());
  velmora::tools::win32::StdoutToolOutput out;
  return static_cast<int>(
      velmora::tools::InstallerServiceConsoleMain(velmora::tools::win32::Arguments(argc, argv), out));
}
