// Win32Console: where command-line mode prints. A redirected stream (a file or a pipe)
// receives the text as bytes in the user's ANSI code page, as the C runtime writes
// after setlocale(LC_ALL, ""), without line-end translation. A console stream gets
// the text through WriteConsoleW. A program with no standard stream (the GUI program
// started from a console) attaches once to its parent's console and writes there;
// with neither, the text is dropped.
#pragma once

#include <mutex>

#include "platform/console.h"

namespace velmora::platform::win32 {

class Win32Console : public Console {
 public:
  void Write(std::string_view text) override;
  void WriteError(std::string_view text) override;

 private:
  void WriteTo(unsigned long stdHandleId, std::string_view text);
  void* ParentConsole();  // CONOUT$ of the parent's console, or null

  std::mutex mutex_;
  bool attachTried_ = false;
  void* parentConsole_ = nullptr;  // HANDLE
};

}  // namespace velmora::platform::win32
