// The simulated spooler's tests: a driver whose files the test puts into the driver
// directory of the native environment ("Windows x64" on the clean machine), and queues.
#pragma once

#include <string>

#include "platform/errors.h"
#include "sim_fixture.h"

namespace velmora::sim::testing {

class SimSpoolerRulesTest : public SimTest {
 protected:
  static constexpr const char* kDriverDirectory = "C:\\Windows\\system32\\spool\\DRIVERS\\x64";

  platform::Spooler& spooler() { return *ports.spooler; }

  // A level-6 driver as the installation describes it; its files exist in the driver
  // directory once WriteFiles ran.
  platform::DriverInfo Driver(const std::string& name, const std::string& hardwareId = "") {
    platform::DriverInfo d;
    d.version = 3;
    d.name = name;
    d.environment = "Windows x64";
    d.driverPath = "QZUNI.dll";
    d.dataFile = name + ".dat";
    d.configFile = "QZUI.dll";
    d.dependentFiles = {"QZUNI.dll", "QZUI.dll", name + ".dat"};
    d.defaultDataType = "RAW";
    d.mfgName = "QZNT";
    d.hardwareId = hardwareId;
    return d;
  }
  void WriteFiles(const platform::DriverInfo& d) {
    for (const std::string& f : {d.driverPath, d.configFile, d.dataFile})
      Write(std::string(kDriverDirectory) + "\\" + f, "file " + f);
  }
  uint32_t InstallDriver(const std::string& name, const std::string& hardwareId = "") {
    platform::DriverInfo d = Driver(name, hardwareId);
    WriteFiles(d);
    return spooler().AddPrinterDriver(d);
  }
  platform::PrinterInfo2 Queue(const std::string& name, const std::string& driver, const std::string& port = "FILE:") {
    platform::PrinterInfo2 p;
    p.printerName = name;
    p.portName = port;
    p.driverName = driver;
    p.printProcessor = "WinPrint";
    p.datatype = "RAW";
    p.attributes = platform::kPrinterAttributeLocal;
    return p;
  }
  uint32_t AddQueue(const std::string& name, const std::string& driver, const std::string& port = "FILE:") {
    platform::PrinterHandle h = 0;
    uint32_t error = spooler().AddPrinter(Queue(name, driver, port), h);
    if (h) spooler().ClosePrinter(h);
    return error;
  }
  platform::PrinterHandle Open(const std::string& name, uint32_t access = platform::kPrinterAllAccess) {
    platform::PrinterHandle h = 0;
    EXPECT_EQ(spooler().OpenPrinter(name, access, 0, h), platform::kOk) << name;
    return h;
  }
};

}  // namespace velmora::sim::testing
