// The command line's USB commands end to end on simulated machines: the device listing
// (-enum-devices) and the automatic install of every connected printer of the package
// (-install -auto), with its guard against a device that stays uninstalled.
#include <gtest/gtest.h>

#include "app/process_entry.h"
#include "base/switches.h"
#include "catalogue/package.h"
#include "platform/errors.h"
#include "platform/sim/machine_state.h"
#include "platform/sim/rules/rules.h"
#include "support/command_package.h"
#include "support/test_machine.h"
#include "packaged_tools.h"

namespace velmora::app {
namespace {

using platform::Current;
using velmora::testing::TestMachine;

class UsbCommandTest : public ::testing::Test {
 protected:
  UsbCommandTest() {
    catalogue::ResetThePackage();
    base::TheSwitches().debugMode = 0;
    base::TheSwitches().noPackage = 0;
    tm.AddResourceText("XML", 131, velmora::testing::Catalogue("Acme"));
    tm.AddResourceText("XML", 132, velmora::testing::Profiles("Acme"));
    std::string zip = velmora::testing::Package("Acme");
    tm.resources().Add("ZIPRES", platform::kResourcePackage, std::vector<uint8_t>(zip.begin(), zip.end()));
    tools::RegisterPackagedTools(tm.machine());
  }
  ~UsbCommandTest() override { catalogue::ResetThePackage(); }

  std::string Run(const std::string& args) {
    tm.console().out.clear();
    code = ProcessEntry(args);
    return tm.console().out;
  }

  // A printer plugged in and arrived (the USB monitor made its port).
  void Plug(const std::string& port, const std::string& hardwareId, const std::string& serial) {
    sim::SimDevice d;
    d.instanceId = "USBPRINT\\ACMEMODELA\\7&" + serial + "&0&" + port;
    d.hardwareId = hardwareId;
    d.port = port;
    d.usbInstanceId = "USB\\VID_2D37&PID_4001\\" + serial;
    tm.machine().PlugUsbPrinter(d);
  }

  std::vector<platform::PrinterInfo2> Printers() {
    std::vector<platform::PrinterInfo2> printers;
    Current().spooler->EnumLocalPrinters(printers);
    return printers;
  }
  // The queues on a port.
  std::vector<std::string> QueuesOn(const std::string& port) {
    std::vector<std::string> names;
    for (const auto& p : Printers())
      if (p.portName == port) names.push_back(p.printerName);
    return names;
  }

  TestMachine tm;
  int code = 0;
};

TEST_F(UsbCommandTest, DeviceListingPrintsEveryPrinterInterface) {
  Plug("USB001", "USBPRINT\\AcmeModelA1A2B", "SN01");
  Plug("USB002", "USBPRINT\\AcmeModelA1A2B", "SN02");
  Plug("USB003", "USBPRINT\\NotOursAtAll0000", "SN03");
  EXPECT_EQ(Run("-enum-devices"),
            "HardWareID:USBPRINT\\AcmeModelA1A2B,PortName:USB001,vid:2D37,pid:4001;\r\n"
            "HardWareID:USBPRINT\\AcmeModelA1A2B,PortName:USB002,vid:2D37,pid:4001;\r\n"
            "HardWareID:USBPRINT\\NotOursAtAll0000,PortName:USB003,vid:2D37,pid:4001;\r\n");
  EXPECT_EQ(code, 0);
  // Together with -install it only lists: nothing is extracted or installed.
  EXPECT_EQ(Run("-install -auto /ENUM-DEVICES").substr(0, 11), "HardWareID:");
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(Printers().empty());
}

TEST_F(UsbCommandTest, NoPrinterIsResult10032) {
  EXPECT_EQ(Run("-enum-devices"), "Return Code: 10032\nNo device detected");
  EXPECT_EQ(code, 10032);
  EXPECT_EQ(Run("-install -auto"), "Return Code: 10032\nNo device detected");
  EXPECT_EQ(code, 10032);
  // A phantom (unplugged) printer is no device either.
  Plug("USB001", "USBPRINT\\AcmeModelA1A2B", "SN01");
  ASSERT_TRUE(tm.machine().UnplugUsbPrinter("USBPRINT\\ACMEMODELA\\7&SN01&0&USB001"));
  EXPECT_EQ(Run("-enum-devices"), "Return Code: 10032\nNo device detected");
  // A printer that is not of the package: listed, but not installed automatically.
  Plug("USB002", "USBPRINT\\NotOursAtAll0000", "SN02");
  EXPECT_EQ(Run("-enum-devices"), "HardWareID:USBPRINT\\NotOursAtAll0000,PortName:USB002,vid:2D37,pid:4001;\r\n");
  EXPECT_EQ(Run("-install -auto"), "Return Code: 10032\nNo device detected");
}

TEST_F(UsbCommandTest, AutomaticInstallInstallsEachPrinterOnce) {
  Plug("USB001", "USBPRINT\\AcmeModelA1A2B", "SN01");
  Plug("USB002", "USBPRINT\\AcmeModelA1A2B", "SN02");
  EXPECT_EQ(Run("-install -auto"), "");
  EXPECT_EQ(code, 0);
  // Each printer is served by one queue of its model on its port.
  for (const char* port : {"USB001", "USB002"}) {
    std::vector<std::string> queues = QueuesOn(port);
    EXPECT_EQ(queues.size(), 1u) << port;
  }
  for (const auto& p : Printers()) EXPECT_EQ(p.driverName, "ModelA");
  // Run again: everything is installed, nothing more is made.
  size_t before = Printers().size();
  EXPECT_EQ(Run("-install -auto"), "");
  EXPECT_EQ(code, 0);
  EXPECT_EQ(Printers().size(), before);
}

TEST_F(UsbCommandTest, QueueMadeByHandCountsAsInstalled) {
  Plug("USB001", "USBPRINT\\AcmeModelA1A2B", "SN01");
  Plug("USB002", "USBPRINT\\AcmeModelA1A2B", "SN02");
  {
    auto lock = tm.machine().Lock();
    platform::PrinterInfo2 info;
    info.printerName = "Made by hand";
    info.driverName = "ModelA";
    info.portName = "USB001";
    sim::rules::AddQueue(tm.machine().State(), info);
  }
  EXPECT_EQ(Run("-install -auto"), "");
  EXPECT_EQ(code, 0);
  EXPECT_EQ(QueuesOn("USB001"), std::vector<std::string>{"Made by hand"});
  EXPECT_EQ(QueuesOn("USB002").size(), 1u);
}

TEST_F(UsbCommandTest, DeviceThatStaysUninstalledIsNotInstalledAgain) {
  Plug("USB001", "USBPRINT\\AcmeModelA1A2B", "SN01");
  // A device re-scan that moves every queue off the printer's port (as a driver whose
  // queue ends up elsewhere would): the device never counts as installed.
  tm.machine().RegisterTool("devcon64.exe", [](const sim::ToolCall& call, sim::Machine& machine) -> uint32_t {
    if (call.args.empty() || call.args.back() != "rescan") return 3;
    auto lock = machine.Lock();
    for (sim::SimPrinter& p : machine.State().spooler.printers) p.info.portName = "LPT1:";
    return 0;
  });
  EXPECT_EQ(Run("-install -auto"), "");
  EXPECT_EQ(code, 0);
  // Installed once, then the loop ended.
  ASSERT_EQ(Printers().size(), 1u);
  EXPECT_EQ(Printers()[0].printerName, "ModelA");
}

}  // namespace
}  // namespace velmora::app
