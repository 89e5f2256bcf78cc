// Small helpers of the Win32 backend (see native.h).
#include "ui/win32/native.h"

#include <algorithm>

namespace velmora::ui::win32 {

std::wstring Wide(std::string_view s) {
  if (s.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring w(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
  return w;
}

std::string Narrow(std::wstring_view w) {
  if (w.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
  return s;
}

std::string WindowTextOf(HWND h) {
  if (h == nullptr) return {};
  int n = GetWindowTextLengthW(h);
  std::wstring w(static_cast<size_t>(n) + 1, L'\0');
  n = GetWindowTextW(h, w.data(), n + 1);
  w.resize(static_cast<size_t>(std::max(n, 0)));
  return Narrow(w);
}

bool HasCjk(std::string_view utf8) {
  // Any code point at or above U+2E80 takes three or four bytes with a lead of 0xE2
  // (U+2E80..U+2FFF) or higher; the scripts below U+2E80 are not CJK.
  for (size_t i = 0; i + 2 < utf8.size(); ++i) {
    auto b = static_cast<unsigned char>(utf8[i]);
    if (b >= 0xE3) return true;
    if (b == 0xE2 && static_cast<unsigned char>(utf8[i + 1]) >= 0xBA) return true;
  }
  return false;
}

}  // namespace velmora::ui::win32
