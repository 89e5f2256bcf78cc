// VelmoraLM.dll: the language monitor of the sample printer driver, installed as
// "{Mfr} Language Monitor" for the models whose catalogue entry asks for one. The
// spooler puts a language monitor between the print processor and the port monitor:
// it opens the port through the port monitor's own MONITOR2 table and sees every job
// on its way to the printer.
//
// The sample monitor passes every call through to the port monitor unchanged.
#include <windows.h>
#include <winspool.h>
#include <winsplp.h>

#include <new>

extern "C" LPMONITOR2 WINAPI InitializePrintMonitor2(PMONITORINIT pMonitorInit, PHANDLE phMonitor);

namespace {

// The handle the spooler holds for the monitor.
struct Monitor {
  HANDLE spooler = nullptr;
};

// The handle of an open port: the port monitor's table and its port handle.
struct Port {
  PMONITOR2 portMonitor = nullptr;
  HANDLE portHandle = nullptr;
};

Port* PortOf(HANDLE handle) {
  if (handle == nullptr) ::SetLastError(ERROR_INVALID_HANDLE);
  return static_cast<Port*>(handle);
}

BOOL WINAPI OpenPortEx(HANDLE, HANDLE hMonitorPort, LPWSTR pPortName, LPWSTR, PHANDLE pHandle, PMONITOR2 pMonitor2) {
  if (pHandle == nullptr || pMonitor2 == nullptr || pMonitor2->pfnOpenPort == nullptr) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Port* port = new (std::nothrow) Port;
  if (port == nullptr) {
    ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  port->portMonitor = pMonitor2;
  if (!pMonitor2->pfnOpenPort(hMonitorPort, pPortName, &port->portHandle)) {
    DWORD error = ::GetLastError();
    delete port;
    ::SetLastError(error);
    return FALSE;
  }
  *pHandle = port;
  return TRUE;
}

BOOL WINAPI StartDocPort(HANDLE hPort, LPWSTR pPrinterName, DWORD JobId, DWORD Level, LPBYTE pDocInfo) {
  Port* port = PortOf(hPort);
  if (port == nullptr) return FALSE;
  return port->portMonitor->pfnStartDocPort(port->portHandle, pPrinterName, JobId, Level, pDocInfo);
}

BOOL WINAPI WritePort(HANDLE hPort, LPBYTE pBuffer, DWORD cbBuf, LPDWORD pcbWritten) {
  Port* port = PortOf(hPort);
  if (port == nullptr) return FALSE;
  return port->portMonitor->pfnWritePort(port->portHandle, pBuffer, cbBuf, pcbWritten);
}

BOOL WINAPI ReadPort(HANDLE hPort, LPBYTE pBuffer, DWORD cbBuffer, LPDWORD pcbRead) {
  Port* port = PortOf(hPort);
  if (port == nullptr) return FALSE;
  if (port->portMonitor->pfnReadPort == nullptr) {
    ::SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  return port->portMonitor->pfnReadPort(port->portHandle, pBuffer, cbBuffer, pcbRead);
}

BOOL WINAPI EndDocPort(HANDLE hPort) {
  Port* port = PortOf(hPort);
  if (port == nullptr) return FALSE;
  return port->portMonitor->pfnEndDocPort(port->portHandle);
}

BOOL WINAPI ClosePort(HANDLE hPort) {
  Port* port = PortOf(hPort);
  if (port == nullptr) return FALSE;
  BOOL closed = port->portMonitor->pfnClosePort(port->portHandle);
  DWORD error = ::GetLastError();
  delete port;
  ::SetLastError(error);
  return closed;
}

BOOL WINAPI GetPrinterDataFromPort(HANDLE hPort, DWORD ControlID, LPWSTR pValueName, LPWSTR lpInBuffer,
                                   DWORD cbInBuffer, LPWSTR lpOutBuffer, DWORD cbOutBuffer, LPDWORD lpcbReturned) {
  Port* port = PortOf(hPort);
  if (port == nullptr) return FALSE;
  if (port->portMonitor->pfnGetPrinterDataFromPort == nullptr) {
    ::SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  return port->portMonitor->pfnGetPrinterDataFromPort(port->portHandle, ControlID, pValueName, lpInBuffer, cbInBuffer,
                                                     lpOutBuffer, cbOutBuffer, lpcbReturned);
}

BOOL WINAPI SetPortTimeOuts(HANDLE hPort, LPCOMMTIMEOUTS lpCTO, DWORD reserved) {
  Port* port = PortOf(hPort);
  if (port == nullptr) return FALSE;
  if (port->portMonitor->pfnSetPortTimeOuts == nullptr) return TRUE;
  return port->portMonitor->pfnSetPortTimeOuts(port->portHandle, lpCTO, reserved);
}

VOID WINAPI Shutdown(HANDLE hMonitor) { delete static_cast<Monitor*>(hMonitor); }

MONITOR2 MakeTable() {
  MONITOR2 table{};
  table.cbSize = sizeof(MONITOR2);
  table.pfnOpenPortEx = &OpenPortEx;
  table.pfnStartDocPort = &StartDocPort;
  table.pfnWritePort = &WritePort;
  table.pfnReadPort = &ReadPort;
  table.pfnEndDocPort = &EndDocPort;
  table.pfnClosePort = &ClosePort;
  table.pfnGetPrinterDataFromPort = &GetPrinterDataFromPort;
  table.pfnSetPortTimeOuts = &SetPortTimeOuts;
  table.pfnShutdown = &Shutdown;
  return table;
}

MONITOR2 g_table = MakeTable();

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) ::DisableThreadLibraryCalls(instance);
  return TRUE;
}

LPMONITOR2 WINAPI InitializePrintMonitor2(PMONITORINIT pMonitorInit, PHANDLE phMonitor) {
  if (pMonitorInit == nullptr || phMonitor == nullptr) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Monitor* monitor = new (std::nothrow) Monitor;
  if (monitor == nullptr) {
    ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  monitor->spooler = pMonitorInit->hSpooler;
  *phMonitor = monitor;
  return &g_table;
}
