// Shell port: handing a file, folder or shell location to the shell with a verb, as
// ShellExecuteEx does (SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC: no error dialog, the
// call returns once the shell has started what it opens).
#pragma once

#include <cstdint>
#include <string>

namespace velmora::platform {

// Show commands (SW_*) the program passes.
enum : int { kShowHide = 0, kShowNormal = 1 };

class Shell {
 public:
  virtual ~Shell() = default;
  // Opens `file` with `verb` ("open", "explore", ...; "" = the file's default verb),
  // the command-line `parameters` ("" = none) and the show command. Returns the Win32
  // error number (0 when the shell started it): kErrorFileNotFound or
  // kErrorPathNotFound when the file cannot be found, kErrorNoAssociation when nothing
  // handles the verb for that kind of file.
  virtual uint32_t Execute(const std::string& verb, const std::string& file, const std::string& parameters,
                           int showCommand) = 0;
};

}  // namespace velmora::platform
