// SimSpooler: the print spooler port. Every call is a remote procedure call to the
// spooler service (rules::SpoolerAnswers).
#pragma once

#include "platform/spooler.h"

namespace velmora::sim {

class Core;

class SimSpooler : public platform::Spooler {
 public:
  explicit SimSpooler(Core& core) : core_(core) {}
  uint32_t EnumLocalPrinters(std::vector<platform::PrinterInfo2>& printers) override;
  uint32_t EnumPorts(std::vector<platform::PortInfo2>& ports) override;
  uint32_t GetPrinterDriverDirectory(const std::string& environment, std::string& path) override;

 private:
  Core& core_;
};

}  // namespace velmora::sim
