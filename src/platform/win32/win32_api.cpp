/*
 * Converts text between UTF-8 and the UTF-16 that Win32 expects, and maps failed calls and
 * HRESULTs to Win32 error numbers.
 */
#include "platform/win32/win32_api.h"

#include "common/text.h"
#include "platform/errors.h"

namespace velmora::platform::win32 {

// Narrow reinterprets wchar_t data as char16_t, which is only sound if the two types have the same
// size.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wchar_t is UTF-16");

std::wstring Wide(std::string_view utf8) {
  std::u16string w = text::Utf8ToUtf16(utf8);
  return std::wstring(w.begin(), w.end());
}

std::string Narrow(std::wstring_view utf16) {
  return text::Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(utf16.data()), utf16.size()));
}

std::string Narrow(const wchar_t* utf16) { return utf16 ? Narrow(std::wstring_view(utf16)) : std::string(); }

uint32_t LastErrorOr(uint32_t fallback) {
  DWORD e = ::GetLastError();
  return e ? static_cast<uint32_t>(e) : fallback;
}

uint32_t ErrorFromHresult(HRESULT hr) {
  if (SUCCEEDED(hr)) return kOk;
  // Example: 0x80070005 has FACILITY_WIN32, so the result is 5.
  if (HRESULT_FACILITY(hr) == FACILITY_WIN32) return static_cast<uint32_t>(HRESULT_CODE(hr));
  // SUCCEEDED also covers S_FALSE, which therefore maps to kOk.
  return static_cast<uint32_t>(hr);
}

}  // namespace velmora::platform::win32
