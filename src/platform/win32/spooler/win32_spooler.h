// Win32Spooler: the spooler port on winspool. Enumerations and queries ask for the
// size first and then fill a buffer of that size (again when the data grew in
// between). The calls are grouped in one file each: printers (win32_spooler.cpp),
// printer data, device modes, capabilities and forms (win32_spooler_data.cpp), drivers,
// packages and monitors (win32_spooler_drivers.cpp), ports, transceive and the default
// printer (win32_spooler_ports.cpp); the structures are converted in
// win32_spooler_records.cpp. Printer handles are the HANDLE values themselves.
#pragma once

#include "platform/spooler.h"

namespace velmora::platform::win32 {

class Win32Spooler : public Spooler {
 public:
  // printers
  uint32_t EnumLocalPrinters(std::vector<PrinterInfo2>& printers) override;
  uint32_t EnumPrinterNames(std::vector<std::string>& names) override;
  uint32_t OpenPrinter(const std::string& name, uint32_t access, uint32_t options, PrinterHandle& printer) override;
  uint32_t ClosePrinter(PrinterHandle printer) override;
  uint32_t GetPrinter(PrinterHandle printer, uint32_t level, PrinterInfo& info) override;
  uint32_t SetPrinter(PrinterHandle printer, const PrinterInfo& info) override;
  uint32_t PurgePrinter(PrinterHandle printer) override;
  uint32_t AddPrinter(const PrinterInfo2& info, PrinterHandle& printer) override;
  uint32_t DeletePrinter(PrinterHandle printer) override;

  // printer data, device modes, capabilities, forms
  uint32_t GetPrinterDataEx(PrinterHandle printer, const std::string& key, const std::string& value,
                            RegValue& out) override;
  uint32_t SetPrinterDataEx(PrinterHandle printer, const std::string& key, const std::string& value,
                            const RegValue& data) override;
  uint32_t DeletePrinterDataEx(PrinterHandle printer, const std::string& key, const std::string& value) override;
  uint32_t EnumPrinterDataEx(PrinterHandle printer, const std::string& key,
                             std::vector<PrinterDataValue>& values) override;
  uint32_t EnumPrinterKey(PrinterHandle printer, const std::string& key, std::vector<std::string>& subkeys) override;
  uint32_t DeletePrinterKey(PrinterHandle printer, const std::string& key) override;
  uint32_t DocumentPropertiesSize(PrinterHandle printer, const std::string& deviceName, uint32_t& size) override;
  uint32_t DocumentProperties(NativeWindow owner, PrinterHandle printer, const std::string& deviceName,
                              const DevMode* input, DevMode* output, uint32_t mode, int32_t& answer) override;
  uint32_t PaperNames(const std::string& device, const std::string& port, std::vector<std::string>& names) override;
  uint32_t Papers(const std::string& device, const std::string& port, std::vector<uint16_t>& ids) override;
  uint32_t PaperSizes(const std::string& device, const std::string& port, std::vector<PaperSize>& sizes) override;
  uint32_t EnumForms(PrinterHandle printer, std::vector<FormInfo1>& forms) override;
  uint32_t AddForm(PrinterHandle printer, const FormInfo1& form) override;
  uint32_t DeleteForm(PrinterHandle printer, const std::string& name) override;

  // drivers, packages, monitors
  uint32_t EnumPrinterDrivers(const std::string& environment, uint32_t level, std::vector<DriverInfo>& drivers) override;
  uint32_t AddPrinterDriver(const DriverInfo& driver) override;
  uint32_t DeletePrinterDriverEx(const std::string& environment, const std::string& name, uint32_t flags,
                                 uint32_t version) override;
  HResult DeletePrinterDriverPackage(const std::string& infPath, const std::string& environment) override;
  uint32_t GetPrinterDriverDirectory(const std::string& environment, std::string& path) override;
  uint32_t EnumMonitors(std::vector<MonitorInfo2>& monitors) override;
  uint32_t AddMonitor(const MonitorInfo2& monitor) override;
  uint32_t DeleteMonitor(const std::string& environment, const std::string& name) override;

  // ports, transceive, default printer
  uint32_t EnumPorts(std::vector<PortInfo2>& ports) override;
  uint32_t AddPort(NativeWindow owner, const std::string& monitorName) override;
  uint32_t ConfigurePort(NativeWindow owner, const std::string& portName) override;
  uint32_t DeletePort(NativeWindow owner, const std::string& portName) override;
  uint32_t XcvData(PrinterHandle xcv, const std::string& command, const std::vector<uint8_t>& input,
                   uint32_t outputSize, XcvAnswer& answer) override;
  uint32_t GetDefaultPrinter(std::string& name) override;
  uint32_t SetDefaultPrinter(const std::string& name) override;
};

}  // namespace velmora::platform::win32
