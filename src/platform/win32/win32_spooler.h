// Win32Spooler: the spooler port on winspool (EnumPrinters, EnumPorts,
// GetPrinterDriverDirectory). Enumerations ask for the size first and then fill a
// buffer of that size.
#pragma once

#include "platform/spooler.h"

namespace velmora::platform::win32 {

class Win32Spooler : public Spooler {
 public:
  uint32_t EnumLocalPrinters(std::vector<PrinterInfo2>& printers) override;
  uint32_t EnumPorts(std::vector<PortInfo2>& ports) override;
  uint32_t GetPrinterDriverDirectory(const std::string& environment, std::string& path) override;
};

}  // namespace velmora::platform::win32
