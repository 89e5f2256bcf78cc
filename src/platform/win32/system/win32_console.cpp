/*
 * Writes text to standard output or standard error. WriteTo converts the text to UTF-16, then,
 * under the mutex, chooses by stream type: ANSI bytes for files and pipes, WriteConsoleW for a
 * console, and the parent's console when no usable stream exists. Both writers loop in chunks
 * until everything is written or a call fails.
 */
#include "platform/win32/win32_api.h"

#include <algorithm>

#include "platform/win32/system/win32_console.h"

namespace velmora::platform::win32 {
namespace {

// Caps each write at 1,048,576 units so that a long text never overflows the DWORD count.
constexpr size_t kChunk = 1u << 20;

bool IsConsole(HANDLE h) {
  DWORD mode = 0;
  return ::GetConsoleMode(h, &mode) != FALSE;
}

void WriteConsoleText(HANDLE h, const std::wstring& wide) {
  size_t done = 0;
  while (done < wide.size()) {
    DWORD chunk = static_cast<DWORD>(std::min(wide.size() - done, kChunk));
    DWORD written = 0;
    // Stops on failure or on zero written, either of which would otherwise loop forever.
    if (!::WriteConsoleW(h, wide.data() + done, chunk, &written, nullptr) || written == 0) return;
    done += written;
  }
}

void WriteBytes(HANDLE h, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD chunk = static_cast<DWORD>(std::min(bytes.size() - done, kChunk));
    DWORD written = 0;
    if (!::WriteFile(h, bytes.data() + done, chunk, &written, nullptr) || written == 0) return;
    done += written;
  }
}

// UTF-16 -> the user's ANSI code page; characters the code page lacks become its
// default character, as the C runtime's conversion does.
std::string ToAnsi(const std::wstring& wide) {
  if (wide.empty()) return {};
  // The first call only measures; the second fills a string of that size.
  int n = ::WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string out(static_cast<size_t>(n), '\0');
  ::WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
  return out;
}

}  // namespace

void Win32Console::Write(std::string_view text) { WriteTo(STD_OUTPUT_HANDLE, text); }

void Win32Console::WriteError(std::string_view text) { WriteTo(STD_ERROR_HANDLE, text); }

void* Win32Console::ParentConsole() {
  // Attaching is tried once; later calls return the stored handle or null. In this file it is
  // called only under WriteTo's lock.
  if (!attachTried_) {
    attachTried_ = true;
    if (::AttachConsole(ATTACH_PARENT_PROCESS)) {
      HANDLE h = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
      if (h != INVALID_HANDLE_VALUE) parentConsole_ = h;
    }
  }
  return parentConsole_;
}

void Win32Console::WriteTo(unsigned long stdHandleId, std::string_view text) {
  if (text.empty()) return;
  std::wstring wide = Wide(text);
  std::lock_guard<std::mutex> lock(mutex_);
  HANDLE h = ::GetStdHandle(stdHandleId);
  if (h && h != INVALID_HANDLE_VALUE) {
    DWORD type = ::GetFileType(h);
    if (type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE) {
      WriteBytes(h, ToAnsi(wide));
      return;
    }
    // A character device that is not a console returns here, so NUL gets nothing and the parent
    // console is not used.
    if (type == FILE_TYPE_CHAR) {
      // Our own console (a console program), or a character device such as NUL.
      if (IsConsole(h)) WriteConsoleText(h, wide);
      return;
    }
  }
  if (HANDLE parent = ParentConsole()) WriteConsoleText(parent, wide);
}

}  // namespace velmora::platform::win32
