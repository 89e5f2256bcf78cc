// Plug and Play on the simulated machine: a driver for a present device's hardware id
// makes the queue Windows would make, named after the model, on the device's USB port,
// with the device in the queue's PnPData.
#include "common/text.h"
#include "spooler_fixture.h"

namespace velmora::sim::testing {
namespace {

using namespace platform;

constexpr const char* kHardwareId = "USBPRINT\\QZNTQZ-4207A2B";

class SimPlugAndPlayTest : public SimSpoolerRulesTest {
 protected:
  void AddDevice(const std::string& instanceId, bool present = true, const std::string& hardwareId = kHardwareId) {
    auto lock = machine.Lock();
    SimDevice d;
    d.instanceId = instanceId;
    d.hardwareId = hardwareId;
    d.port = SimDevice::PortOf(instanceId);
    d.present = present;
    machine.State().devices.push_back(d);
  }
  std::vector<PrinterInfo2> Printers() {
    std::vector<PrinterInfo2> printers;
    EXPECT_EQ(spooler().EnumLocalPrinters(printers), kOk);
    return printers;
  }
  std::string PnpValue(const std::string& printer, const std::string& value) {
    PrinterHandle h = Open(printer, kPrinterAccessUse);
    RegValue v;
    std::string text;
    if (spooler().GetPrinterDataEx(h, "PnPData", value, v) == kOk) v.AsString(text);
    spooler().ClosePrinter(h);
    return text;
  }
};

TEST_F(SimPlugAndPlayTest, ADriverForAPresentDeviceMakesItsQueue) {
  AddDevice("USBPRINT\\QZNTQZ-420\\7&1A2B3C&0&USB001");
  AddDevice("USBPRINT\\QZNTQZ-420\\7&1A2B3C&0&USB002");
  AddDevice("USBPRINT\\QZNTQZ-420\\7&1A2B3C&0&USB003", false);  // unplugged
  AddDevice("USBPRINT\\QZNTQZ-430\\7&1A2B3C&0&USB004", true, "USBPRINT\\QZNTQZ-4307A2C");
  // A driver without the hardware id makes no queue.
  ASSERT_EQ(InstallDriver("QZ-420 Label"), kOk);
  EXPECT_TRUE(Printers().empty());
  ASSERT_EQ(InstallDriver("QZ-420 Label", kHardwareId), kOk);
  std::vector<PrinterInfo2> printers = Printers();
  ASSERT_EQ(printers.size(), 2u);
  EXPECT_EQ(printers[0].printerName, "QZ-420 Label");
  EXPECT_EQ(printers[0].portName, "USB001");
  EXPECT_EQ(printers[0].driverName, "QZ-420 Label");
  EXPECT_EQ(printers[1].printerName, "QZ-420 Label (Copy 1)");
  EXPECT_EQ(printers[1].portName, "USB002");
  EXPECT_EQ(PnpValue("QZ-420 Label", "DeviceInstanceId"), "USBPRINT\\QZNTQZ-420\\7&1A2B3C&0&USB001");
  EXPECT_EQ(PnpValue("QZ-420 Label (Copy 1)", "HardwareId"), kHardwareId);
  EXPECT_EQ(PnpValue("QZ-420 Label", "Manufacturer"), "QZNT");
  // The ports are the USB monitor's, listed as its ports are and kept in its keys.
  std::vector<PortInfo2> list;
  ASSERT_EQ(spooler().EnumPorts(list), kOk);
  std::string monitor;
  for (const auto& p : list)
    if (p.portName == "USB001") monitor = p.monitorName;
  EXPECT_EQ(monitor, "Dynamic Print Monitor");
  RegValue v;
  EXPECT_EQ(ports.registry->GetValue(RegRoot::LocalMachine,
                                     "SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\USB Monitor\\UsbPortList",
                                     "USB002", v),
            kOk);
  // Installing the driver again makes no second queue for a device that has one.
  ASSERT_EQ(InstallDriver("QZ-420 Label", kHardwareId), kOk);
  EXPECT_EQ(Printers().size(), 2u);
}

TEST_F(SimPlugAndPlayTest, ADriverStorePackageMakesTheQueuesOfTheIdsItLists) {
  AddDevice("USBPRINT\\QZNTQZ-420\\7&1A2B3C&0&USB001");
  AddDevice("USBPRINT\\QZNTQZ-430\\7&1A2B3C&0&USB004", true, "USBPRINT\\QZNTQZ-4307A2C");
  // A queue that a user named "QZ-430 Label" already exists: Plug and Play takes the next name.
  ASSERT_EQ(InstallDriver("Other"), kOk);
  ASSERT_EQ(AddQueue("qz-430 label", "Other"), kOk);
  const std::string inf = "C:\\Windows\\System32\\DriverStore\\FileRepository\\qz0.inf_amd64_1\\qz0.inf";
  machine.InstallDriverPackage({inf, {"QZ-430 Label"}, {"USBPRINT\\QZNTQZ-4307A2C"}});
  std::vector<PrinterInfo2> printers = Printers();
  ASSERT_EQ(printers.size(), 2u);
  EXPECT_EQ(printers[1].printerName, "QZ-430 Label (Copy 1)");
  EXPECT_EQ(printers[1].portName, "USB004");
  EXPECT_EQ(PnpValue(printers[1].printerName, "DeviceInstanceId"), "USBPRINT\\QZNTQZ-430\\7&1A2B3C&0&USB004");
  // The queue's printer data goes with the queue and does not come back with a new one
  // of that name.
  PrinterHandle h = Open(printers[1].printerName);
  ASSERT_EQ(spooler().DeletePrinter(h), kOk);
  ASSERT_EQ(spooler().ClosePrinter(h), kOk);
  ASSERT_EQ(AddQueue("QZ-430 Label (Copy 1)", "Other"), kOk);
  EXPECT_EQ(PnpValue("QZ-430 Label (Copy 1)", "DeviceInstanceId"), "");
}

}  // namespace
}  // namespace velmora::sim::testing
