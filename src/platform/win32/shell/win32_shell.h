// Win32Shell: the shell port on shell32's ShellExecuteEx, SHInvokePrinterCommand and
// SHChangeNotify.
#pragma once

#include "platform/shell.h"

namespace velmora::platform::win32 {

class Win32Shell : public Shell {
 public:
  uint32_t Execute(const std::string& verb, const std::string& file, const std::string& parameters,
                   int showCommand) override;
  uint32_t InvokePrinterCommand(NativeWindow owner, uint32_t action, const std::string& printer,
                                const std::string& second, bool modal) override;
  void NotifyPrinterChanged(const std::string& printerName) override;
};

// The Win32 error number of ShellExecuteEx's instance answer (SE_ERR_*), for a failure
// that left no last error behind.
uint32_t ErrorFromShellInstance(intptr_t instance);

}  // namespace velmora::platform::win32
