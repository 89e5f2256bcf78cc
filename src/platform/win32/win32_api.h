// The Win32 headers for the adapters, and the helpers they share: UTF-8 <-> UTF-16 at
// the Win32 boundary and the last-error number of a failed call. Include this first in
// every adapter source; it removes the A/W macros whose names the ports use as
// method names (MessageBox, DeleteFile, EnumPorts, ...), so the adapters call the W
// functions by their full names.
#pragma once

#include <winsock2.h>
#include <windows.h>
#include <winspool.h>
#include <shellapi.h>
#include <shlobj.h>

#undef MessageBox
#undef ShellExecute
#undef RegisterWindowMessage
#undef DeleteFile
#undef CopyFile
#undef FreeModule
#undef GetCurrentTime
#undef CreateEvent
// winspool's A/W names that are method names of the spooler port.
#undef AddForm
#undef AddMonitor
#undef AddPort
#undef AddPrinter
#undef AddPrinterDriver
#undef ConfigurePort
#undef DeleteForm
#undef DeleteMonitor
#undef DeletePort
#undef DeletePrinterDataEx
#undef DeletePrinterDriverEx
#undef DeletePrinterDriverPackage
#undef DeletePrinterKey
#undef DocumentProperties
#undef EnumForms
#undef EnumMonitors
#undef EnumPorts
#undef EnumPrinterDataEx
#undef EnumPrinterDrivers
#undef EnumPrinterKey
#undef GetDefaultPrinter
#undef GetPrinter
#undef GetPrinterDataEx
#undef GetPrinterDriverDirectory
#undef OpenPrinter
#undef SetDefaultPrinter
#undef SetPrinter
#undef SetPrinterDataEx
#undef XcvData

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora::platform::win32 {

// UTF-8 -> UTF-16 for a Win32 call (wchar_t is 16 bits on Windows).
std::wstring Wide(std::string_view utf8);
// UTF-16 from a Win32 call -> UTF-8. A null pointer gives "".
std::string Narrow(const wchar_t* utf16);
std::string Narrow(std::wstring_view utf16);

// GetLastError of a call that reported failure; `fallback` when the call left no
// error number behind, so a failure never reads as success.
uint32_t LastErrorOr(uint32_t fallback);

// The Win32 error number an HRESULT stands for: the code of a FACILITY_WIN32 result,
// otherwise the HRESULT itself.
uint32_t ErrorFromHresult(HRESULT hr);

// A function of a module looked up at run time: of a module the process has loaded
// already (`load` false), or loaded for the lookup (the module then stays loaded for
// the process's lifetime). Null when the module or the function is missing; `error`
// (when given) is then kErrorModNotFound or kErrorProcNotFound. GetProcAddress answers
// with a generic function pointer; the detour through void(*)() is the conversion GCC
// accepts between unrelated function types.
template <typename Fn>
Fn LookUp(const wchar_t* module, const char* name, bool load = false, uint32_t* error = nullptr) {
  HMODULE m = load ? ::LoadLibraryW(module) : ::GetModuleHandleW(module);
  if (!m) {
    if (error) *error = 126;  // ERROR_MOD_NOT_FOUND
    return nullptr;
  }
  FARPROC p = ::GetProcAddress(m, name);
  if (!p && error) *error = 127;  // ERROR_PROC_NOT_FOUND
  return p ? reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(p)) : nullptr;
}

}  // namespace velmora::platform::win32
