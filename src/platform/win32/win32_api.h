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
#undef EnumPorts
#undef GetPrinterDriverDirectory
#undef FreeModule
#undef GetCurrentTime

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

}  // namespace velmora::platform::win32
