/*
 * Reads an INF through setupapi into plain records, section by section, line by line and field by
 * field. Each string is fetched after a size query. The handle is closed before the reading
 * returns. The file also answers whether ntdll exports the Wine version call, and how the ANSI
 * code page turns bytes into UTF-8.
 */
#include "platform/win32/win32_api.h"

#include <setupapi.h>

#include <climits>
#include <cwchar>

#include "platform/win32/devices/win32_setup_inf.h"

namespace velmora::platform::win32 {
namespace {

// SetupGetStringField, asking for the size first; false when the field cannot be read.
bool Field(INFCONTEXT& context, DWORD index, std::string& value) {
  DWORD size = 0;
  // The size counts the terminator, so narrowing through c_str stops at the first null.
  if (!::SetupGetStringFieldW(&context, index, nullptr, 0, &size)) return false;
  std::wstring buffer(size, L'\0');
  if (!::SetupGetStringFieldW(&context, index, buffer.data(), size, &size)) return false;
  value = Narrow(buffer.c_str());
  return true;
}

}  // namespace

SetupInfReading ReadInfWithSetupLibrary(const std::string& path) {
  SetupInfReading r;
  UINT errorLine = 0;
  HINF inf = ::SetupOpenInfFileW(Wide(path).c_str(), L"Printer", INF_STYLE_WIN4, &errorLine);
  if (inf == INVALID_HANDLE_VALUE) {
    r.error = ::GetLastError();
    r.errorLine = errorLine;
    return r;
  }
  r.opened = true;
  // Ends at the first index SetupEnumInfSections cannot answer, past the last section.
  for (UINT index = 0;; ++index) {
    UINT size = 0;
    if (!::SetupEnumInfSectionsW(inf, index, nullptr, 0, &size)) break;
    std::wstring name(size, L'\0');
    if (!::SetupEnumInfSectionsW(inf, index, name.data(), size, &size)) break;
    name.resize(std::wcslen(name.c_str()));
    SetupInfSection& section = r.sections.emplace_back();
    section.name = Narrow(name);
    const LONG count = ::SetupGetLineCountW(inf, name.c_str());
    for (LONG l = 0; l < count; ++l) {
      INFCONTEXT context;
      if (!::SetupGetLineByIndexW(inf, name.c_str(), static_cast<DWORD>(l), &context)) continue;
      SetupInfLine& line = section.lines.emplace_back();
      Field(context, 0, line.key);  // stays "" when the line has no key
      const DWORD fields = ::SetupGetFieldCount(&context);
      // A field that cannot be read still gets an empty entry, so each value keeps its field's
      // position.
      for (DWORD f = 1; f <= fields; ++f) Field(context, f, line.values.emplace_back());
    }
  }
  ::SetupCloseInfFile(inf);
  return r;
}

bool RunsUnderWine() {
  HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  return ntdll && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

std::string AnsiCodePageToUtf8(std::string_view bytes) {
  if (bytes.empty() || bytes.size() > INT_MAX) return "";
  const int size = static_cast<int>(bytes.size());
  const int n = ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0);
  if (n <= 0) return "";
  std::wstring wide(static_cast<size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, wide.data(), n);
  return Narrow(wide);
}

}  // namespace velmora::platform::win32
