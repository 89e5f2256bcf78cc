// SimShell: the shell port on the machine. It records every call and answers as the
// shell does: what it cannot find is 2 (3 for a missing folder), a verb that nothing
// handles for that kind of file is 1155; a printer command needs the printer (1801).
#pragma once

#include "platform/shell.h"

namespace velmora::sim {

class Core;

class SimShell : public platform::Shell {
 public:
  explicit SimShell(Core& core) : core_(core) {}
  uint32_t Execute(const std::string& verb, const std::string& file, const std::string& parameters,
                   int showCommand) override;
  uint32_t InvokePrinterCommand(platform::NativeWindow owner, uint32_t action, const std::string& printer,
                                const std::string& second, bool modal) override;
  void NotifyPrinterChanged(const std::string& printerName) override;

 private:
  Core& core_;
};

}  // namespace velmora::sim
