// VelmoraUNI.dll: the rendering library of the sample printer driver, the driver file
// of every model. It is a user-mode printer driver: the spooler and GDI load it,
// confirm with DrvQueryDriverInfo that it runs in user mode and take its table of
// graphics entry points from DrvEnableDriver.
//
// The sample driver does not render: DrvEnablePDEV refuses to create a device, so
// creating a device context on one of its printers fails with ERROR_NOT_SUPPORTED
// (nothing is printed). Queues, device modes and capabilities work through the
// configuration library.
#include <windows.h>

// The graphics-driver interface records and numbers this library uses (mingw-w64's
// winddi.h needs kernel-mode headers that it does not ship).
namespace ddi {
using PFN = LONG_PTR(APIENTRY*)();
struct DRVFN {
  ULONG iFunc;
  PFN pfn;
};
struct DRVENABLEDATA {
  ULONG iDriverVersion;
  ULONG c;
  DRVFN* pdrvfn;
};
using DHPDEV = void*;
constexpr ULONG kIndexEnablePDEV = 0;
constexpr ULONG kIndexCompletePDEV = 1;
constexpr ULONG kIndexDisablePDEV = 2;
constexpr ULONG kDriverVersionNT5 = 0x00030000;
constexpr DWORD kQueryUserMode = 0x00000001;
}  // namespace ddi
using ddi::DRVENABLEDATA;

extern "C" {
BOOL WINAPI DrvQueryDriverInfo(DWORD dwMode, PVOID pBuffer, DWORD cbBuf, PDWORD pcbNeeded);
BOOL WINAPI DrvEnableDriver(ULONG iEngineVersion, ULONG cj, DRVENABLEDATA* pded);
VOID WINAPI DrvDisableDriver(VOID);
}

namespace {

ddi::DHPDEV APIENTRY EnablePDEV(DEVMODEW*, LPWSTR, ULONG, void*, ULONG, ULONG*, ULONG, void*, void*, LPWSTR, HANDLE) {
  ::SetLastError(ERROR_NOT_SUPPORTED);
  return nullptr;
}

VOID APIENTRY CompletePDEV(ddi::DHPDEV, void*) {}

VOID APIENTRY DisablePDEV(ddi::DHPDEV) {}

// A table entry holds any entry point as PFN (through the generic function type).
template <typename F>
ddi::PFN AsPfn(F* function) {
  return reinterpret_cast<ddi::PFN>(reinterpret_cast<void (*)()>(function));
}

ddi::DRVFN g_functions[] = {
    {ddi::kIndexEnablePDEV, AsPfn(&EnablePDEV)},
    {ddi::kIndexCompletePDEV, AsPfn(&CompletePDEV)},
    {ddi::kIndexDisablePDEV, AsPfn(&DisablePDEV)},
};

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) ::DisableThreadLibraryCalls(instance);
  return TRUE;
}

BOOL WINAPI DrvQueryDriverInfo(DWORD dwMode, PVOID pBuffer, DWORD cbBuf, PDWORD pcbNeeded) {
  if (dwMode != ddi::kQueryUserMode || pcbNeeded == nullptr) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *pcbNeeded = sizeof(DWORD);
  if (pBuffer == nullptr || cbBuf < sizeof(DWORD)) {
    ::SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  *static_cast<DWORD*>(pBuffer) = TRUE;  // a user-mode driver
  return TRUE;
}

BOOL WINAPI DrvEnableDriver(ULONG iEngineVersion, ULONG cj, DRVENABLEDATA* pded) {
  if (iEngineVersion < ddi::kDriverVersionNT5 || pded == nullptr || cj < sizeof(DRVENABLEDATA)) {
    ::SetLastError(ERROR_BAD_DRIVER_LEVEL);
    return FALSE;
  }
  pded->iDriverVersion = ddi::kDriverVersionNT5;
  pded->c = sizeof(g_functions) / sizeof(g_functions[0]);
  pded->pdrvfn = g_functions;
  return TRUE;
}

VOID WINAPI DrvDisableDriver(VOID) {}
