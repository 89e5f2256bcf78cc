// Console port: where command-line mode prints. The Windows adapter writes to the
// redirected standard output in the user's code page, or, when standard output is
// not redirected, attaches to the parent process's console and writes there.
#pragma once

#include <string_view>

namespace velmora::platform {

class Console {
 public:
  virtual ~Console() = default;
  // Writes the UTF-8 text exactly as given (no line-end translation).
  virtual void Write(std::string_view text) = 0;
  // Diagnostics for a developer (standard error); never part of the program's answer.
  virtual void WriteError(std::string_view text) = 0;
};

}  // namespace velmora::platform
