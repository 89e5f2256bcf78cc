// The command line's removal end to end on simulated machines: -remove's result codes,
// the delete operation's edge cases on scenario machines (a driver shared or not, a
// failing purge with a Bluetooth pairing, shared ports, a plugged-in USB printer, the
// catalogue's forms), the removal audit on standard error, and a USB printer's
// install followed by its removal leaving the machine as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "app/process_entry.h"
#include "base/switches.h"
#include "base/system_facts.h"
#include "catalogue/package.h"
#include "platform/errors.h"
#include "platform/sim/machine_state.h"
#include "support/command_package.h"
#include "support/test_machine.h"
#include "packaged_tools.h"

namespace velmora::app {
namespace {

using platform::Current;
using velmora::testing::TestMachine;

// ModelA and ModelB of Acme, OtherModel in another section, and two catalogue papers.
const char* kCatalogue = R"(<?xml version="1.0" encoding="utf-8"?>
<Drivers model="Acme">
  <Manufacturers>
    <Manufacturer mode="Acme">
      <Driver name="ModelA" usbname="USBPRINT\AcmeModelA1A2B"/>
      <Driver name="ModelB" usbname="USBPRINT\AcmeModelB3C4D"/>
    </Manufacturer>
    <Manufacturer mode="Other">
      <Driver name="OtherModel"/>
    </Manufacturer>
  </Manufacturers>
  <Form><Papers><Paper name="Label 40x30"/><Paper name="Label 58x40"/></Papers></Form>
</Drivers>)";

const char* kStore = "C:\\Windows\\System32\\DriverStore\\FileRepository\\acme0.inf_amd64_1\\acme0.inf";

// The drivers (ModelA from a driver-store package with a language monitor), the papers
// of ModelA and the forms a queue of it added, and the ports every case uses.
std::string Spooler(const std::string& printers, const std::string& extra = "") {
  return std::string(R"(<spooler>
  <monitors><monitor name="Acme Language Monitor" dll="AcmeLM.dll"/></monitors>
  <ports>
    <port name="USB001" monitor="Dynamic Print Monitor" description="Virtual printer port for USB" type="1"/>
  </ports>
  <drivers>
    <driver environment="Windows x64" name="ModelA" monitor="Acme Language Monitor" infPath=")") +
         kStore + R"("/>
    <driver environment="Windows x64" name="ModelB"/>
    <driver environment="Windows x64" name="OtherModel"/>
  </drivers>
  <forms>
    <form name="Label 40x30" flags="printer" width="40000" height="30000" right="40000" bottom="30000"/>
    <form name="Label 40x30-3" flags="printer" width="40000" height="30000" right="40000" bottom="30000"/>
    <form name="Label 58x40-6" flags="printer" width="58000" height="40000" right="58000" bottom="40000"/>
    <form name="Label 40x30-4" flags="printer" width="40000" height="30000" right="40000" bottom="30000"/>
    <form name="Office label" flags="printer" width="40000" height="30000" right="40000" bottom="30000"/>
  </forms>
  <printers>)" + printers + R"(</printers>
  <packages><package infPath=")" + kStore + R"(" drivers="ModelA" hardwareIds="USBPRINT\AcmeModelA1A2B"/></packages>
</spooler><files><file path=")" + kStore + R"(" data="[Version]"/></files>)" + extra;
}

std::string Printer(const std::string& name, const std::string& port, const std::string& driver) {
  return "<printer name=\"" + name + "\" port=\"" + port + "\" driver=\"" + driver +
         "\" printProcessor=\"winprint\" datatype=\"RAW\" attributes=\"0x40\"/>";
}

std::string TcpPort(const std::string& name) {
  return "<key path=\"HKLM\\SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\Standard TCP/IP Port\\Ports\\" + name +
         "\"><value name=\"Protocol\" type=\"dword\" data=\"1\"/><value name=\"IPAddress\" type=\"sz\" "
         "data=\"192.168.1.50\"/></key>";
}

std::string PrinterData(const std::string& printer, const std::string& key, const std::string& value,
                        const std::string& data) {
  return "<key path=\"HKLM\\SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\" + printer + "\\" + key +
         "\"><value name=\"" + value + "\" type=\"sz\" data=\"" + data + "\"/></key>";
}

// The package: the tools and ModelA's driver set, whose INF the device installer can
// install from (the install section and the files it names).
std::string Package() {
  const std::string inf =
      "[Version]\r\nSignature=\"$Windows NT$\"\r\nClass=Printer\r\nProvider=%P%\r\nCatalogFile=Acme0.cat\r\n"
      "DriverVer=06/15/2024,1.2.3.40\r\n[Manufacturer]\r\n\"Acme\"=Acme,NTamd64\r\n[Acme.NTamd64]\r\n"
      "\"ModelA\" = ModelA_Install,USBPRINT\\AcmeModelA1A2B\r\n"
      "[ModelA_Install]\r\nCopyFiles=AcmeFiles,@ModelA.dat\r\nDriverFile=AcmeUNI.dll\r\nConfigFile=AcmeUI.dll\r\n"
      "DataFile=ModelA.dat\r\n[DestinationDirs]\r\nDefaultDestDir=66000\r\n[AcmeFiles]\r\nAcmeUNI.dll\r\nAcmeUI.dll\r\n"
      "[SourceDisksNames]\r\n1=%P%,,,\r\n[SourceDisksFiles.amd64]\r\nAcmeUNI.dll=1,amd64\r\nAcmeUI.dll=1,amd64\r\n"
      "ModelA.dat=1,data\r\n[Strings]\r\nP=\"Acme\"\r\n";
  velmora::testing::ZipBuilder zip;
  for (const char* tool : {"devcon32.exe", "devcon64.exe", "devconARM64.exe", "devconXP32.exe", "ZivoVODx86.exe",
                           "ZivoVODx64.exe", "ZivoVODarm64.exe", "DrvInstallerSvc.exe"})
    zip.Add(std::string("Drivers/") + tool, "tool");
  zip.Add("Drivers/Acme/Acme0.inf", inf);
  zip.Add("Drivers/Acme/Acme0.cat", "catalogue");
  zip.Add("Drivers/Acme/amd64/AcmeUNI.dll", "uni");
  zip.Add("Drivers/Acme/amd64/AcmeUI.dll", "ui");
  zip.Add("Drivers/Acme/data/ModelA.dat", "data");
  return zip.Build();
}

class RemoveCommandTest : public ::testing::Test {
 protected:
  RemoveCommandTest() {
    catalogue::ResetThePackage();
    base::TheSwitches().debugMode = 0;
    base::TheSwitches().noPackage = 0;
    tm.AddResourceText("XML", 131, kCatalogue);
    tm.AddResourceText("XML", 132, velmora::testing::Profiles("Acme"));
    std::string zip = Package();
    tm.resources().Add("ZIPRES", platform::kResourcePackage, std::vector<uint8_t>(zip.begin(), zip.end()));
    tools::RegisterPackagedTools(tm.machine());
  }
  ~RemoveCommandTest() override { catalogue::ResetThePackage(); }

  void Load(const std::string& children) {
    std::string error;
    ASSERT_TRUE(tm.machine().LoadScenarioText("<machine>" + children + "</machine>", error)) << error;
    tools::RegisterPackagedTools(tm.machine());
  }

  std::string Run(const std::string& args) {
    tm.console().out.clear();
    tm.console().err.clear();
    code = ProcessEntry(args);
    return tm.console().out;
  }

  sim::MachineState& State() { return tm.machine().State(); }
  bool HasPrinter(const std::string& name) { return State().spooler.FindPrinter(name) != nullptr; }
  bool HasDriver(const std::string& name) { return State().spooler.FindDriver("Windows x64", name) != nullptr; }
  bool HasPackage() { return State().spooler.FindPackage(kStore) != nullptr; }
  bool HasPort(const std::string& name) {
    std::vector<platform::PortInfo2> ports;
    Current().spooler->EnumPorts(ports);
    return std::any_of(ports.begin(), ports.end(), [&](const auto& p) { return p.portName == name; });
  }
  std::vector<std::string> Forms() {
    std::vector<std::string> names;
    for (const sim::SimForm& f : State().spooler.forms)
      if (f.info.flags == platform::kFormPrinter) names.push_back(f.info.name);
    return names;
  }
  bool HasMonitor(const std::string& name) {
    for (const sim::SimMonitor& m : State().spooler.monitors)
      if (m.name == name) return true;
    return false;
  }
  bool HasNode(const std::string& id) {
    platform::DeviceNode node;
    return Current().deviceSetup->LocateDeviceNode(id, node) == platform::ConfigRet::kSuccess;
  }

  TestMachine tm;
  int code = 0;
};

TEST_F(RemoveCommandTest, ResultCodes) {
  Load(Spooler(Printer("Label", "LPT1:", "ModelA")));
  // No printer named: 10034 (the driver-name text, as the result table has it).
  EXPECT_EQ(Run("-remove -printer"), "Return Code: 10034\nInvalid Parameters: Driver Name is invalid.");
  EXPECT_EQ(code, 10034);
  // A printer that is not there: the system's text, then 10014.
  EXPECT_EQ(Run("-remove -printer Missing"),
            Current().system->ErrorText(platform::kErrorInvalidPrinterName) + "Return Code: 10014\nOpenPrinter failed.");
  EXPECT_EQ(code, 10014);
  // A removal that fails inside the operation still ends with 0: the queue whose jobs
  // cannot be purged (no right to administer) stays.
  Load(Spooler(Printer("Label", "LPT1:", "ModelA")) + "<failures printers='5'/>");
  EXPECT_EQ(Run("-remove -printer Label"), "");
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(HasPrinter("Label"));
}

TEST_F(RemoveCommandTest, EdgeCasesOfTheDeleteOperation) {
  const std::string btData = PrinterData("Label", "PrinterDriverData", "DeviceType", "Bluetooth") +
                             PrinterData("Label", "PrinterDriverData", "BluetoothAddress", "0011223344AA");
  const std::string btDevice =
      "<bluetoothRadios><radio name='Radio One'/></bluetoothRadios><bluetoothDevices><device address='0011223344AA' "
      "name='BT' authenticated='true' remembered='true' inRange='true'/></bluetoothDevices>";
  const std::string usbDevice = [](bool present) {
    return std::string("<devices><device instanceId='USBPRINT\\ACMEMODELA\\7&amp;SN01&amp;0&amp;USB001' "
                       "hardwareId='USBPRINT\\AcmeModelA1A2B' port='USB001' present='") +
           (present ? "true" : "false") + "' usbInstanceId='USB\\VID_2D37&amp;PID_4001\\SN01'/></devices>";
  }(true);
  const std::string unpluggedDevice =
      "<devices><device instanceId='USBPRINT\\ACMEMODELA\\7&amp;SN01&amp;0&amp;USB001' "
      "hardwareId='USBPRINT\\AcmeModelA1A2B' port='USB001' present='false' "
      "usbInstanceId='USB\\VID_2D37&amp;PID_4001\\SN01'/></devices>";
  const std::string pnp = PrinterData("Label", "PnPData", "DeviceInstanceId", "USBPRINT\\ACMEMODELA\\7&amp;SN01&amp;0&amp;USB001");
  const std::string queueNode =
      "<printQueueDevices><device instanceId='SWD\\PRINTENUM\\{11111111-2222-4333-8444-555555555555}' "
      "parent='USBPRINT\\ACMEMODELA\\7&amp;SN01&amp;0&amp;USB001'/></printQueueDevices>";
  const std::vector<std::string> allForms{"Label 40x30", "Label 40x30-3", "Label 58x40-6", "Label 40x30-4", "Office label"};
  const std::vector<std::string> otherForms{"Label 40x30-4", "Office label"};

  const struct {
    const char* what;
    std::string machine;
    bool labelStays, modelAStays, packageStays, monitorStays;
    const char* port;  // the port to look at, and whether it stays
    bool portStays;
    std::vector<std::string> forms;
    bool paired;  // the Bluetooth device is still paired afterwards
  } cases[] = {
      {"the only printer of ModelA takes the driver, its package and monitor with it",
       Spooler(Printer("Label", "LPT1:", "ModelA")), false, false, false, false, "LPT1:", true, otherForms, false},
      // (The forms go: only a printer of another model of the catalogue keeps them.)
      {"one of two printers of ModelA keeps the driver",
       Spooler(Printer("Label", "LPT1:", "ModelA") + Printer("Second", "LPT2:", "ModelA")), false, true, true, true,
       "LPT1:", true, otherForms, false},
      {"a failing purge keeps the printer, but its Bluetooth pairing is gone",
       Spooler(Printer("Label", "COM1:", "ModelA")) + "<registry>" + btData + "</registry>" + btDevice +
           "<failures printers='5'/>",
       true, true, true, true, "COM1:", true, allForms, false},
      {"the Bluetooth pairing goes with a printer that is deleted",
       Spooler(Printer("Label", "COM1:", "ModelA")) + "<registry>" + btData + "</registry>" + btDevice, false, false,
       false, false, "COM1:", true, otherForms, false},
      {"a port still used by another printer stays",
       Spooler(Printer("Label", "NetShared", "ModelA") + Printer("Other", "NetShared", "ModelB")) + "<registry>" +
           TcpPort("NetShared") + "</registry>",
       false, false, false, false, "NetShared", true, allForms, false},
      {"a port no printer uses any more goes",
       Spooler(Printer("Label", "NetOwn", "ModelA")) + "<registry>" + TcpPort("NetOwn") + "</registry>", false, false,
       false, false, "NetOwn", false, otherForms, false},
      {"a plugged-in USB printer keeps its port",
       Spooler(Printer("Label", "USB001", "ModelA")) + "<registry>" + pnp + "</registry>" + usbDevice + queueNode,
       false, false, false, false, "USB001", true, otherForms, false},
      {"an unplugged USB printer's port and nodes go",
       Spooler(Printer("Label", "USB001", "ModelA")) + "<registry>" + pnp + "</registry>" + unpluggedDevice + queueNode,
       false, false, false, false, "USB001", false, otherForms, false},
      {"forms stay while a printer uses another model of the catalogue, in another section too",
       Spooler(Printer("Label", "LPT1:", "ModelA") + Printer("Other", "LPT2:", "OtherModel")), false, false, false,
       false, "LPT1:", true, allForms, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Load(c.machine);
    EXPECT_EQ(Run("-remove -printer Label"), "");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(HasPrinter("Label"), c.labelStays);
    EXPECT_EQ(HasDriver("ModelA"), c.modelAStays);
    EXPECT_EQ(HasPackage(), c.packageStays);
    EXPECT_EQ(HasMonitor("Acme Language Monitor"), c.monitorStays);
    EXPECT_EQ(HasPort(c.port), c.portStays);
    EXPECT_EQ(Forms(), c.forms);
    {
      auto lock = tm.machine().Lock();
      for (const sim::SimBluetoothDevice& d : State().bluetoothDevices) EXPECT_EQ(d.authenticated || d.remembered, c.paired);
    }
    // The device nodes of the queue: removed; a plugged-in printer's nodes are back
    // after the re-scan, an unplugged one's are gone.
    if (c.machine.find("printQueueDevices") != std::string::npos) {
      EXPECT_FALSE(HasNode("SWD\\PRINTENUM\\{11111111-2222-4333-8444-555555555555}"));
      const bool plugged = c.machine.find("present='true'") != std::string::npos;
      EXPECT_EQ(HasNode("USBPRINT\\ACMEMODELA\\7&SN01&0&USB001"), plugged);
      EXPECT_EQ(HasNode("USB\\VID_2D37&PID_4001\\SN01"), plugged);
    }
  }
}

TEST_F(RemoveCommandTest, TheAuditNamesWhatIsLeftOnStandardError) {
  // A queue whose jobs cannot be purged stays with its driver, package and monitor;
  // the port of a second printer stays on purpose and says why.
  Load(Spooler(Printer("Label", "NetShared", "ModelA") + Printer("Other", "NetShared", "ModelB")) + "<registry>" +
       TcpPort("NetShared") + "</registry><failures printers='5'/>");
  EXPECT_EQ(Run("-remove -printer Label"), "");
  EXPECT_EQ(code, 0);
  const std::string expected = std::string("Left behind: print queue Label\n") +
                               "Left behind: port NetShared of Label (in use by printer Label)\n" +
                               "Left behind: form Label 40x30 (printer Label uses a model of the catalogue)\n" +
                               "Left behind: form Label 40x30-3 (printer Label uses a model of the catalogue)\n" +
                               "Left behind: form Label 58x40-6 (printer Label uses a model of the catalogue)\n" +
                               "Left behind: driver ModelA (in use by printer Label)\n" +
                               "Left behind: driver-store package " + kStore + " of ModelA\n" +
                               "Left behind: language monitor Acme Language Monitor of ModelA (named by driver ModelA)\n";
  EXPECT_EQ(tm.console().err, expected);
  // A complete removal leaves nothing to say.
  Load(Spooler(Printer("Label", "LPT1:", "ModelA")));
  EXPECT_EQ(Run("-remove -printer Label"), "");
  EXPECT_EQ(tm.console().err, "");
}

}  // namespace
}  // namespace velmora::app

namespace velmora::app {
namespace {

// Install then remove a plugged-in USB printer's model: the machine saved as a scenario
// before and after differs only in what is named here, each for its reason.
class NothingLeftBehindTest : public RemoveCommandTest {
 protected:
  // The lines of `a` not in `b` (as a multiset), in order.
  static std::vector<std::string> Missing(const std::string& a, const std::string& b) {
    auto split = [](const std::string& s) {
      std::vector<std::string> lines;
      size_t start = 0;
      for (size_t end; (end = s.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(s.substr(start, end - start));
      return lines;
    };
    std::vector<std::string> left = split(a), right = split(b);
    std::vector<std::string> out;
    for (const std::string& line : left) {
      auto it = std::find(right.begin(), right.end(), line);
      if (it != right.end())
        right.erase(it);
      else
        out.push_back(line);
    }
    return out;
  }

  void Check(bool deviceInstaller) {
    SCOPED_TRACE(deviceInstaller ? "device-installer route" : "driver-and-queue route");
    sim::SimDevice d;
    d.instanceId = "USBPRINT\\ACMEMODELA\\7&SN01&0&USB001";
    d.hardwareId = "USBPRINT\\AcmeModelA1A2B";
    d.port = "USB001";
    d.usbInstanceId = "USB\\VID_2D37&PID_4001\\SN01";
    tm.machine().PlugUsbPrinter(d);
    if (deviceInstaller) {
      auto lock = tm.machine().Lock();
      State().signatures.push_back(
          {base::GetWorkFolder() + "Drivers\\Acme\\Acme0.cat", "Microsoft Windows Hardware Compatibility Publisher", 0});
    } else {
      base::TheSwitches().noPackage = 1;
    }
    const std::string before = tm.machine().SaveScenarioText();
    EXPECT_EQ(Run(deviceInstaller ? "-install -auto" : "-install -auto -nopkg"), "");
    ASSERT_EQ(code, 0);
    std::vector<platform::PrinterInfo2> printers;
    Current().spooler->EnumLocalPrinters(printers);
    ASSERT_EQ(printers.size(), 1u);
    EXPECT_EQ(Run((deviceInstaller ? "-remove -printer \"" : "-remove -nopkg -printer \"") + printers[0].printerName + "\""),
              "");
    EXPECT_EQ(code, 0);
    // The audit names only what stays on purpose: the plugged-in printer's port, and on
    // the device-installer route the nodes of its Plug and Play queue, back after the
    // re-scan (its PrintQueue device is gone).
    const std::string queue = printers[0].printerName;
    std::string audit = "Left behind: port USB001 of " + queue + " (its USB printer is plugged in)\n";
    if (deviceInstaller)
      audit += "Left behind: device node USBPRINT\\ACMEMODELA\\7&SN01&0&USB001 of " + queue +
               " (its device is plugged in)\nLeft behind: device node USB\\VID_2D37&PID_4001\\SN01 of " + queue +
               " (its device is plugged in)\n";
    EXPECT_EQ(tm.console().err, audit);
    const std::string after = tm.machine().SaveScenarioText();

    // What stays on purpose (the saved scenario lists registry keys one per line; an
    // empty key is a line of its own).
    const struct {
      const char* pattern;
      const char* why;
    } kept[] = {
        {R"re(\s*<key path="HKCU\\Software\\QZNT\\Velmora\\(Language|SetupMode)" />)re",
         "the program's own settings, written at start-up"},
        {R"re(\s*<key path="HKCU\\Software" />)re",
         "the empty HKCU\\Software of the clean machine now holds the program's settings"},
        {R"re(\s*<key path="HKLM\\SYSTEM\\ControlSet001\\Control\\Print\\Printers" />)re",
         "the spooler's key of all printers stays, empty, as it always exists on Windows"},
    };
    std::vector<std::string> differences = Missing(after, before);
    for (const std::string& line : Missing(before, after)) differences.push_back("- " + line);
    std::vector<std::string> unexplained;
    for (const std::string& line : differences) {
      bool explained = false;
      for (const auto& k : kept) explained = explained || std::regex_match(line.substr(line.rfind("- ", 0) == 0 ? 2 : 0), std::regex(k.pattern));
      if (!explained) unexplained.push_back(line);
    }
    EXPECT_EQ(unexplained, std::vector<std::string>{});
  }
};

TEST_F(NothingLeftBehindTest, DeviceInstallerRoute) { Check(true); }
TEST_F(NothingLeftBehindTest, DriverAndQueueRoute) { Check(false); }

}  // namespace
}  // namespace velmora::app
