// The USB printer walks on simulated machines: the bare walk's records, phantoms and a
// walk that stops at a failing node; the wizard's walk with its catalogue matching,
// port-kind filter and merge rules; whether a queue serves a device.
#include <gtest/gtest.h>

#include "devices/usb_printers.h"
#include "base/connection_kinds.h"
#include "usb_fixture.h"

namespace velmora::devices {
namespace {

using testing::UsbMachineTest;

class UsbWalkTest : public UsbMachineTest {
 protected:
  UsbScanContext Context(int32_t portKind = base::kPortUsb) { return {&catalogue, "Acme", portKind}; }
  std::vector<std::string> Listed() {
    std::vector<std::string> out;
    for (const auto& r : devices.list) out.push_back(r.modelName + "@" + r.portName + ":" + std::to_string(r.installed));
    return out;
  }
  CPrinterDevices devices;
};

TEST_F(UsbWalkTest, BareWalkReadsEveryInterfaceWithoutMatching) {
  Plug("USB001", "USBPRINT\\AcmeModelA1A2B", "SN01");
  Plug("USB002", "USBPRINT\\UnknownThing0000", "SN02", "VID_1A2B&PID_C3D4");
  Plug("USB003", "USBPRINT\\AcmeModelA1A2B", "SN03").present = false;  // a phantom
  bool opened = false;
  auto records = EnumUsbPrinterInterfaces(&opened);
  EXPECT_TRUE(opened);
  ASSERT_EQ(records.size(), 2u);
  const catalogue::DriverModelRecord& a = records[0];
  EXPECT_EQ(a.deviceInterfacePath, "\\\\?\\usb#vid_2d37&pid_4001#sn01#{28d78fad-5a12-11d1-ae5b-0000f803a8c2}");
  EXPECT_EQ(a.deviceInstanceId, "USB\\VID_2D37&PID_4001\\SN01");
  EXPECT_EQ(a.childDeviceInstanceId, "USBPRINT\\PRINTER\\7&SN01&0&USB001");
  EXPECT_EQ(a.hardwareId, "USBPRINT\\AcmeModelA1A2B");
  EXPECT_EQ(a.portName, "USB001");
  EXPECT_EQ(a.vid, "2D37");
  EXPECT_EQ(a.pid, "4001");
  EXPECT_EQ(a.foundByUsbScan, 1);
  EXPECT_TRUE(a.modelName.empty());
  EXPECT_EQ(a.installed, 0);
  EXPECT_EQ(records[1].hardwareId, "USBPRINT\\UnknownThing0000");
  EXPECT_EQ(records[1].vid, "1A2B");
  EXPECT_EQ(records[1].pid, "C3D4");
}

TEST_F(UsbWalkTest, BareWalkOnAMachineWithoutPrinters) {
  bool opened = false;
  EXPECT_TRUE(EnumUsbPrinterInterfaces(&opened).empty());
  EXPECT_TRUE(opened);
}

TEST_F(UsbWalkTest, WalkEndsAtANodeWithoutItsPrintingChild) {
  Plug("USB001", "USBPRINT\\AcmeModelA1A2B", "SN01");
  Plug("USB002", "USBPRINT\\AcmeModelA1A2B", "SN02").removed = true;  // printing node removed
  Plug("USB003", "USBPRINT\\AcmeModelA1A2B", "SN03");
  auto records = EnumUsbPrinterInterfaces();
  // The device before the failing one stays; the walk goes no further.
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].portName, "USB001");
}

TEST_F(UsbWalkTest, TwoIdenticalPrintersAreTwoRecords) {
  Plug("USB001", "USBPRINT\\AcmeModelA1A2B", "SN01");
  Plug("USB002", "USBPRINT\\AcmeModelA1A2B", "SN02");
  EnumUsbPrinters(devices, Context());
  ASSERT_EQ(devices.list.size(), 2u);
  EXPECT_EQ(devices.changed, 1);
  EXPECT_EQ(devices.list[0].modelName, "ModelA");
  EXPECT_EQ(devices.list[1].modelName, "ModelA");
  EXPECT_NE(devices.list[0].childDeviceInstanceId, devices.list[1].childDeviceInstanceId);
  EXPECT_EQ(devices.list[0].portName, "USB001");
  EXPECT_EQ(devices.list[1].portName, "USB002");
  EXPECT_FALSE(devices.list[0].ref.Empty());
}

TEST_F(UsbWalkTest, OnlyCatalogueModelsOfTheManufacturerAreListed) {
  Plug("USB001", "USBPRINT\\UnknownThing0000", "SN01");
  Plug("USB002", "USBPRINT\\acmemodela1a2b", "SN02");  // differs in letter case only
  Plug("USB003", "USBPRINT\\OtherOther9999", "SN03");  // another manufacturer's model
  Plug("USB004", "", "SN04");                           // no hardware id
  Plug("USB005", "USBPRINT\\AcmeModelA1A2B", "SN05");
  EnumUsbPrinters(devices, Context());
  EXPECT_EQ(Listed(), std::vector<std::string>{"ModelA@USB005:0"});
  EXPECT_EQ(EnumUsbPrinterInterfaces().size(), 5u);
}

TEST_F(UsbWalkTest, PortKindFiltersByTheBluetoothAdapterFlag) {
  Plug("USB001", "USBPRINT\\AcmeModelA1A2B", "SN01");
  Plug("USB002", "USBPRINT\\AcmeAdapterC3D4", "SN02");
  const struct {
    int32_t portKind;
    std::vector<std::string> listed;
  } cases[] = {
      {base::kPortUsb, {"ModelA@USB001:0"}},
      {base::kPortBluetoothAdapter, {"ModelAdapter@USB002:0"}},
      {base::kPortCustom, {"ModelA@USB001:0", "ModelAdapter@USB002:0"}},
      {2, {"ModelA@USB001:0", "ModelAdapter@USB002:0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.portKind);
    CPrinterDevices fresh;
    EnumUsbPrinters(fresh, Context(c.portKind));
    std::vector<std::string> listed;
    for (const auto& r : fresh.list) listed.push_back(r.modelName + "@" + r.portName + ":" + std::to_string(r.installed));
    EXPECT_EQ(listed, c.listed);
  }
}

TEST_F(UsbWalkTest, MergeKeepsOrderAppendsNewAndRemovesGoneDevices) {
  Plug("USB001", "USBPRINT\\AcmeModelA1A2B", "SN01");
  Plug("USB002", "USBPRINT\\AcmeModelA1A2B", "SN02");
  Plug("USB003", "USBPRINT\\AcmeModelA1A2B", "SN03");
  EnumUsbPrinters(devices, Context());
  ASSERT_EQ(devices.list.size(), 3u);
  devices.changed = 0;

  // The same devices again: nothing changes.
  EnumUsbPrinters(devices, Context());
  EXPECT_EQ(devices.changed, 0);

  // A queue made for the second device since: installed, without the changed flag.
  AddQueue("Mine", "ModelA", "USB002");
  EnumUsbPrinters(devices, Context());
  EXPECT_EQ(Listed(), (std::vector<std::string>{"ModelA@USB001:0", "ModelA@USB002:1", "ModelA@USB003:0"}));
  EXPECT_EQ(devices.changed, 0);

  // Two adjacent devices unplugged and a new one plugged in: both go in one scan, the
  // new one is appended.
  {
    auto lock = tm.machine().Lock();
    Device("USB001")->present = false;
    Device("USB002")->present = false;
  }
  Plug("USB004", "USBPRINT\\AcmeModelA1A2B", "SN04");
  EnumUsbPrinters(devices, Context());
  EXPECT_EQ(Listed(), (std::vector<std::string>{"ModelA@USB003:0", "ModelA@USB004:0"}));
  EXPECT_EQ(devices.changed, 1);

  // Everything unplugged: the list empties and says so.
  devices.changed = 0;
  {
    auto lock = tm.machine().Lock();
    tm.machine().State().devices.clear();
  }
  EnumUsbPrinters(devices, Context());
  EXPECT_TRUE(devices.list.empty());
  EXPECT_EQ(devices.changed, 1);
  // An empty list that stays empty is no change.
  devices.changed = 0;
  EnumUsbPrinters(devices, Context());
  EXPECT_EQ(devices.changed, 0);
}

TEST_F(UsbWalkTest, QueueServesADeviceByItsPlugAndPlayDataOrByDriverAndPort) {
  Plug("USB001", "USBPRINT\\AcmeModelA1A2B", "SN01");
  auto records = EnumUsbPrinterInterfaces();
  ASSERT_EQ(records.size(), 1u);
  catalogue::DriverModelRecord r = records[0];
  r.modelName = "ModelA";
  EXPECT_FALSE(IsPrinterInstalled(r));
  EXPECT_EQ(r.installed, 0);

  // Same driver on another port, another driver on the port: not this device.
  AddQueue("Other port", "ModelA", "USB002");
  AddQueue("Other driver", "ModelB", "USB001");
  EXPECT_FALSE(IsPrinterInstalled(r));

  // Made by hand on the same port with the same driver: installed without PnPData.
  AddQueue("By hand", "ModelA", "USB001");
  r.installed = 0;
  EXPECT_TRUE(IsPrinterInstalled(r));
  EXPECT_EQ(r.installed, 1);
}

TEST_F(UsbWalkTest, QueueServesADeviceNamedInItsPlugAndPlayData) {
  Plug("USB001", "USBPRINT\\AcmeModelA1A2B", "SN01");
  catalogue::DriverModelRecord r = EnumUsbPrinterInterfaces().at(0);
  r.modelName = "ModelA";
  // A queue on another port and of another driver whose PnPData names the device.
  AddQueue("Moved", "Something", "LPT1:");
  platform::Spooler& spooler = *platform::Current().spooler;
  platform::PrinterHandle h = 0;
  ASSERT_EQ(platform::OpenPrinterWithFallback(spooler, "Moved", h), platform::kOk);
  ASSERT_EQ(spooler.SetPrinterDataEx(h, "PnPData", "DeviceInstanceId", platform::RegValue::String(r.childDeviceInstanceId)),
            platform::kOk);
  spooler.ClosePrinter(h);
  EXPECT_TRUE(IsPrinterInstalled(r));
  // The id compares exactly.
  r.childDeviceInstanceId = "usbprint\\printer\\7&sn01&0&usb001";
  EXPECT_FALSE(IsPrinterInstalled(r));
}

TEST_F(UsbWalkTest, FindDeviceByModelComparesExactly) {
  Plug("USB001", "USBPRINT\\AcmeModelA1A2B", "SN01");
  Plug("USB002", "USBPRINT\\AcmeModelA1A2B", "SN02");
  EnumUsbPrinters(devices, Context());
  catalogue::DriverModelRecord* found = FindDeviceByModel(devices, "ModelA");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->portName, "USB001");
  EXPECT_EQ(FindDeviceByModel(devices, "modela"), nullptr);
  EXPECT_EQ(FindDeviceByModel(devices, "Model"), nullptr);
}

}  // namespace
}  // namespace velmora::devices
