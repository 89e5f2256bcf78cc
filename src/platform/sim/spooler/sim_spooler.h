// SimSpooler: the print spooler port. Every call is a remote procedure call to the
// spooler service (rules::SpoolerAnswers: 1722 while it is not running). The calls are
// grouped in one file each: printers (sim_spooler.cpp), printer data, device modes,
// capabilities and forms (sim_printer_data.cpp), drivers, packages and monitors
// (sim_drivers.cpp), ports, transceive and the default printer (sim_ports.cpp); the
// monitors' transceive commands are a table (xcv_monitors.cpp).
#pragma once

#include "platform/spooler.h"

namespace velmora::sim {

class Core;
struct HandleEntry;
struct SimPrinter;

class SimSpooler : public platform::Spooler {
 public:
  explicit SimSpooler(Core& core) : core_(core) {}

  // printers
  uint32_t EnumLocalPrinters(std::vector<platform::PrinterInfo2>& printers) override;
  // The machine has no printer connections: the local printers' names.
  uint32_t EnumPrinterNames(std::vector<std::string>& names) override;
  uint32_t OpenPrinter(const std::string& name, uint32_t access, uint32_t options,
                       platform::PrinterHandle& printer) override;
  uint32_t ClosePrinter(platform::PrinterHandle printer) override;
  uint32_t GetPrinter(platform::PrinterHandle printer, uint32_t level, platform::PrinterInfo& info) override;
  uint32_t SetPrinter(platform::PrinterHandle printer, const platform::PrinterInfo& info) override;
  uint32_t PurgePrinter(platform::PrinterHandle printer) override;
  uint32_t AddPrinter(const platform::PrinterInfo2& info, platform::PrinterHandle& printer) override;
  uint32_t DeletePrinter(platform::PrinterHandle printer) override;

  // printer data, device modes, capabilities, forms
  uint32_t GetPrinterDataEx(platform::PrinterHandle printer, const std::string& key, const std::string& value,
                            platform::RegValue& out) override;
  uint32_t SetPrinterDataEx(platform::PrinterHandle printer, const std::string& key, const std::string& value,
                            const platform::RegValue& data) override;
  uint32_t DeletePrinterDataEx(platform::PrinterHandle printer, const std::string& key,
                               const std::string& value) override;
  uint32_t EnumPrinterDataEx(platform::PrinterHandle printer, const std::string& key,
                             std::vector<platform::PrinterDataValue>& values) override;
  uint32_t EnumPrinterKey(platform::PrinterHandle printer, const std::string& key,
                          std::vector<std::string>& subkeys) override;
  uint32_t DeletePrinterKey(platform::PrinterHandle printer, const std::string& key) override;
  uint32_t DocumentPropertiesSize(platform::PrinterHandle printer, const std::string& deviceName,
                                  uint32_t& size) override;
  uint32_t DocumentProperties(platform::NativeWindow owner, platform::PrinterHandle printer, const std::string& deviceName,
                              const platform::DevMode* input, platform::DevMode* output, uint32_t mode,
                              int32_t& answer) override;
  uint32_t PaperNames(const std::string& device, const std::string& port, std::vector<std::string>& names) override;
  uint32_t Papers(const std::string& device, const std::string& port, std::vector<uint16_t>& ids) override;
  uint32_t PaperSizes(const std::string& device, const std::string& port,
                      std::vector<platform::PaperSize>& sizes) override;
  uint32_t EnumForms(platform::PrinterHandle printer, std::vector<platform::FormInfo1>& forms) override;
  uint32_t AddForm(platform::PrinterHandle printer, const platform::FormInfo1& form) override;
  uint32_t DeleteForm(platform::PrinterHandle printer, const std::string& name) override;

  // drivers, packages, monitors
  uint32_t EnumPrinterDrivers(const std::string& environment, uint32_t level,
                              std::vector<platform::DriverInfo>& drivers) override;
  uint32_t AddPrinterDriver(const platform::DriverInfo& driver) override;
  uint32_t DeletePrinterDriverEx(const std::string& environment, const std::string& name, uint32_t flags,
                                 uint32_t version) override;
  platform::HResult DeletePrinterDriverPackage(const std::string& infPath, const std::string& environment) override;
  uint32_t GetPrinterDriverDirectory(const std::string& environment, std::string& path) override;
  uint32_t EnumMonitors(std::vector<platform::MonitorInfo2>& monitors) override;
  uint32_t AddMonitor(const platform::MonitorInfo2& monitor) override;
  uint32_t DeleteMonitor(const std::string& environment, const std::string& name) override;

  // ports, transceive, default printer
  uint32_t EnumPorts(std::vector<platform::PortInfo2>& ports) override;
  uint32_t AddPort(platform::NativeWindow owner, const std::string& monitorName) override;
  uint32_t ConfigurePort(platform::NativeWindow owner, const std::string& portName) override;
  uint32_t DeletePort(platform::NativeWindow owner, const std::string& portName) override;
  uint32_t XcvData(platform::PrinterHandle xcv, const std::string& command, const std::vector<uint8_t>& input,
                   uint32_t outputSize, platform::XcvAnswer& answer) override;
  uint32_t GetDefaultPrinter(std::string& name) override;
  uint32_t SetDefaultPrinter(const std::string& name) override;

 private:
  // The printer of an open printer handle that was granted `access` (lock held):
  // kErrorInvalidHandle for anything else, kErrorAccessDenied without the right.
  uint32_t PrinterOf(platform::PrinterHandle handle, uint32_t access, SimPrinter*& printer);
  // Whether the user may administer the spooler (lock held): 0 or the scenario's error.
  uint32_t AdminCheck();

  Core& core_;
};

}  // namespace velmora::sim
