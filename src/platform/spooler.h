// Print spooler port. Records carry every field the program reads or shows, as UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::platform {

struct PrinterInfo2 {
  std::string serverName;
  std::string printerName;
  std::string shareName;
  std::string portName;
  std::string driverName;
  std::string comment;
  std::string location;
  std::string sepFile;
  std::string printProcessor;
  std::string datatype;
  std::string parameters;
  uint32_t attributes = 0;
  uint32_t priority = 0;
  uint32_t defaultPriority = 0;
  uint32_t startTime = 0;
  uint32_t untilTime = 0;
  uint32_t status = 0;
  uint32_t jobs = 0;
  uint32_t averagePPM = 0;
};

struct PortInfo2 {
  std::string portName;
  std::string monitorName;
  std::string description;
  uint32_t portType = 0;
  uint32_t reserved = 0;
};

class Spooler {
 public:
  virtual ~Spooler() = default;
  // EnumPrinters(PRINTER_ENUM_LOCAL, level 2), asking for the size first.
  virtual uint32_t EnumLocalPrinters(std::vector<PrinterInfo2>& printers) = 0;
  // EnumPorts(local machine, level 2).
  virtual uint32_t EnumPorts(std::vector<PortInfo2>& ports) = 0;
  // GetPrinterDriverDirectory(local machine, environment, level 1).
  virtual uint32_t GetPrinterDriverDirectory(const std::string& environment, std::string& path) = 0;
};

}  // namespace velmora::platform
