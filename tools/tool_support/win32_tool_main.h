// The Windows side of a packaged tool's program: its arguments as UTF-8 and its
// standard output. Header-only; included by each tool's wmain file.
#pragma once

// The Windows headers as the adapters see them (the A/W macros whose names the ports
// use as method names removed), so the port classes read the same here as there.
#include "platform/win32/win32_api.h"

#include <string>
#include <string_view>
#include <vector>

#include "tool_support/tool_output.h"

namespace velmora::tools::win32 {

inline std::string Utf8(const wchar_t* text) {
  int length = static_cast<int>(wcslen(text));
  if (length == 0) return {};
  int needed = ::WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(needed > 0 ? needed : 0), '\0');
  if (needed > 0) ::WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), needed, nullptr, nullptr);
  return out;
}

// The program's own path (GetModuleFileName, the buffer grown until the path fits).
inline std::string ProgramPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return Utf8(path.c_str());
    }
    path.resize(path.size() * 2);
  }
}

// argv[1..] (split by the C runtime as CommandLineToArgvW does) as UTF-8.
inline std::vector<std::string> Arguments(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(Utf8(argv[i]));
  return args;
}

// Standard output: the console when there is one (as wide text), otherwise the
// handle's bytes in UTF-8 (a pipe or a file, as when the installer captures it).
class StdoutToolOutput final : public ToolOutput {
 public:
  void Write(std::string_view text) override {
    HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    if (out == nullptr || out == INVALID_HANDLE_VALUE || text.empty()) return;
    DWORD mode = 0;
    if (::GetConsoleMode(out, &mode)) {
      int n = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
      std::wstring wide(static_cast<size_t>(n > 0 ? n : 0), L'\0');
      if (n > 0) ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
      DWORD written = 0;
      ::WriteConsoleW(out, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
      return;
    }
    DWORD written = 0;
    ::WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  }
};

}  // namespace velmora::tools::win32
