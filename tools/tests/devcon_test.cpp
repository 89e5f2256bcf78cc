// The device installer on simulated machines, run as the installer runs it: a child
// command line naming the packaged tool.
#include "common/text.h"
#include "devcon/devcon.h"
#include "platform/sim/machine_state.h"
#include "tools_fixture.h"

namespace velmora::tools::testing {
namespace {

// The tool's path in quotes, the way the installer's command lines begin; every command line below
// is built on it.
constexpr const char* kDevcon = "\"C:\\Work\\Drivers\\devcon64.exe\"";

// Update("A.inf", "ID") gives the quoted tool followed by /r update "A.inf" "ID", with the quotes
// included; r = false drops the " /r".
std::string Update(const std::string& inf, const std::string& hardwareId, bool r = true) {
  return std::string(kDevcon) + (r ? " /r" : "") + " update \"" + inf + "\" \"" + hardwareId + "\"";
}

// One device element of the machine description. present = false makes an unplugged device, and
// needsRestart makes an install on it call for a restart.
std::string Device(const std::string& instanceId, const std::string& hardwareId, const std::string& port,
                   bool present = true, bool needsRestart = false) {
  return "<device instanceId=\"" + instanceId + "\" hardwareId=\"" + hardwareId + "\" port=\"" + port +
         "\" present=\"" + (present ? "true" : "false") + "\" needsRestart=\"" + (needsRestart ? "true" : "false") +
         "\"/>";
}

// Each instance id ends with the port its device sits on.
const std::string kLabel1 = "USBPRINT\\ACMEACMELABEL\\7&1&0&USB001";
const std::string kLabel2 = "USBPRINT\\ACMEACMELABEL\\7&2&0&USB002";
const std::string kReceipt = "USBPRINT\\ACMEACMERECEIPT\\7&3&0&USB003";

class DevconTest : public ToolsTest {
 protected:
  // Loads a machine description whose only content is this device list.
  void Devices(const std::string& devices) { Load("<machine><devices>" + devices + "</devices></machine>"); }

  // Each device the device-install layer reports, as "instanceId@port"; the remove test shows that
  // a removed node is no longer listed.
  std::vector<std::string> PresentDevices() {
    std::vector<platform::UsbPrintingDevice> devices;
    EXPECT_EQ(Current().deviceInstall->EnumUsbPrintingDevices(devices), platform::kOk);
    std::vector<std::string> ids;
    for (const auto& d : devices) ids.push_back(d.instanceId + "@" + d.portName);
    return ids;
  }
};

TEST_F(DevconTest, UpdateInstallsTheDriverAndPlugAndPlayMakesAQueuePerPresentDevice) {
  // Two present label printers, a present receipt printer and an unplugged label printer on
  // USB004.
  Devices(Device(kLabel1, kLabelId, "USB001") + Device(kLabel2, kLabelId, "USB002") +
          Device(kReceipt, kReceiptId, "USB003") +
          Device("USBPRINT\\ACMEACMELABEL\\7&4&0&USB004", kLabelId, "USB004", false));

  EXPECT_EQ(Run(Update(kInf, kLabelId)), kDevconExitSuccess) << output;

  // One queue per present device of the hardware id, named after the model, on the
  // device's port, with the device in its PnPData; the unplugged one and the other
  // model get none.
  EXPECT_EQ(PrinterNames(), (std::vector<std::string>{"AcmeLabel@USB001", "AcmeLabel (Copy 1)@USB002"}));
  // Each queue records the instance id of the device it was made for.
  EXPECT_EQ(PnPData("AcmeLabel", "DeviceInstanceId"), kLabel1);
  EXPECT_EQ(PnPData("AcmeLabel (Copy 1)", "DeviceInstanceId"), kLabel2);

  std::vector<platform::DriverInfo> drivers;
  // Level 8 is the driver record that carries the version, paths and INF path checked below.
  ASSERT_EQ(Current().spooler->EnumPrinterDrivers("Windows x64", 8, drivers), platform::kOk);
  ASSERT_EQ(drivers.size(), 1u);
  const platform::DriverInfo& d = drivers[0];
  EXPECT_EQ(d.name, "AcmeLabel");
  EXPECT_EQ(d.hardwareId, kLabelId);
  EXPECT_EQ(d.mfgName, "Acme");
  EXPECT_EQ(d.provider, "Acme Printing");
  EXPECT_EQ(d.monitorName, "Acme Language Monitor");
  EXPECT_EQ(d.driverVersion, (1ull << 48) | (2ull << 32) | (3ull << 16) | 40u);
  // Paths as the spooler spells them: letter case is not theirs to keep.
  EXPECT_TRUE(text::EqualsNoCase(d.driverPath, "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\AcmeUNI.dll"))
      << d.driverPath;
  EXPECT_TRUE(text::EqualsNoCase(d.dataFile, "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\AcmeLabel.dat"))
      << d.dataFile;
  EXPECT_TRUE(text::StartsWithNoCase(d.infPath, "C:\\Windows\\System32\\DriverStore\\FileRepository\\acme0.inf_amd64_"))
      << d.infPath;
  // The INF in the driver store has the same content as the package's INF.
  EXPECT_EQ(tm.ReadFile(d.infPath), AcmeInf());
  // The language monitor DLL goes to System32 rather than the driver folder; both it and the
  // config file are the amd64 ones.
  EXPECT_EQ(tm.ReadFile("C:\\Windows\\System32\\AcmeLM.dll"), "amd64\\AcmeLM.dll");
  EXPECT_EQ(tm.ReadFile(d.configFile), "amd64\\AcmeUI.dll");
}

TEST_F(DevconTest, FailuresAndWrongUsageChangeNothing) {
  // Bad INF files written next to the real one, each failing at a different check.
  Write("C:\\Work\\Drivers\\Acme\\NotAnInf.inf", "hello\r\n");
  Write("C:\\Work\\Drivers\\Acme\\NoSignature.inf", "[Version]\r\nClass=Printer\r\n");
  std::string missingFile = AcmeInf();
  // The 18 characters replaced are "AcmeUI.dll=1,amd64". Pointing that file at the i386 folder
  // leaves its amd64 copy missing, which the tool reports as error 2.
  missingFile.replace(missingFile.find("AcmeUI.dll=1,amd64"), 18, "AcmeUI.dll=1,i386");
  Write("C:\\Work\\Drivers\\Acme\\MissingFile.inf", missingFile);
  // said is looked for as a substring of the tool's output, so a prefix such as "update needs" is
  // enough.
  const struct {
    const char* what;
    std::string commandLine;
    uint32_t exitCode;
    const char* said;
  } cases[] = {
      {"no present device of the id", Update(kInf, kReceiptId), kDevconExitFailed, "0xE000020B"},
      {"the INF has no driver for the id", Update(kInf, "USBPRINT\\SomeoneElse99"), kDevconExitFailed, "0xE0000228"},
      {"a missing INF", Update("C:\\Work\\Drivers\\Acme\\Acme9.inf", kLabelId), kDevconExitFailed, "error 2"},
      {"a missing folder", Update("C:\\Nowhere\\Acme0.inf", kLabelId), kDevconExitFailed, "error 3"},
      {"no INF", Update("C:\\Work\\Drivers\\Acme\\NotAnInf.inf", kLabelId), kDevconExitFailed, "0xE0000000"},
      {"no signature", Update("C:\\Work\\Drivers\\Acme\\NoSignature.inf", kLabelId), kDevconExitFailed, "0xE0000100"},
      {"a driver file missing", Update("C:\\Work\\Drivers\\Acme\\MissingFile.inf", kLabelId), kDevconExitFailed, "error 2"},
      {"update without a hardware id", std::string(kDevcon) + " /r update \"" + kInf + "\"", kExitWrongUsage,
       "update needs an INF file and a hardware id"},
      {"update with an empty hardware id", Update(kInf, ""), kExitWrongUsage, "update needs"},
      {"remove without @", std::string(kDevcon) + " /r remove \"" + kLabel2 + "\"", kExitWrongUsage, "@<instance id>"},
      {"rescan with an argument", std::string(kDevcon) + " rescan now", kExitWrongUsage, "rescan takes no arguments"},
      {"an unknown command", std::string(kDevcon) + " /r install x", kExitWrongUsage, "unknown command \"install\""},
      {"no command", std::string(kDevcon) + " /r", kExitWrongUsage, "no command given"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The receipt printer is unplugged, so its id has no present device. The SomeoneElse99 device
    // is present but has no driver in the INF.
    Devices(Device(kLabel1, kLabelId, "USB001") + Device(kReceipt, kReceiptId, "USB003", false) +
            Device("USBPRINT\\SOMEONE\\7&9&0&USB009", "USBPRINT\\SomeoneElse99", "USB009"));
    EXPECT_EQ(Run(c.commandLine), c.exitCode);
    EXPECT_NE(output.find(c.said), std::string::npos) << output;
    EXPECT_TRUE(PrinterNames().empty());
    std::vector<platform::DriverInfo> drivers;
    // Uses level 1 and ignores the result: only the empty list is checked.
    Current().spooler->EnumPrinterDrivers("Windows x64", 1, drivers);
    EXPECT_TRUE(drivers.empty());
  }
}

TEST_F(DevconTest, ARestartIsExitCodeOneOnlyWithTheRestartSwitch) {
  // A restart exit code comes only when the device needs a restart and /r is given; without /r the
  // tool still reports success.
  const struct {
    bool needsRestart;
    bool r;
    uint32_t exitCode;
  } cases[] = {{false, true, kDevconExitSuccess}, {true, true, kDevconExitRestart}, {true, false, kDevconExitSuccess}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.needsRestart ? "restart" : "no restart") + (c.r ? ", /r" : ""));
    Devices(Device(kLabel1, kLabelId, "USB001", true, c.needsRestart));
    EXPECT_EQ(Run(Update(kInf, kLabelId, c.r)), c.exitCode);
    // The restart message is written whenever the device needs a restart, with or without /r.
    EXPECT_EQ(output.find("must be restarted") != std::string::npos, c.needsRestart) << output;
    EXPECT_EQ(PrinterNames(), std::vector<std::string>{"AcmeLabel@USB001"});
    // This remove command has no blank before /r, like the installer's, and it returns the same
    // code as the update.
    EXPECT_EQ(Run(std::string(kDevcon) + (c.r ? "/r" : "") + " remove \"@" + kLabel1 + "\""), c.exitCode);
  }
}

TEST_F(DevconTest, RemoveTakesANodeAwayUntilARescanFindsItsDeviceAgain) {
  const std::string kGone = "USBPRINT\\ACMEACMELABEL\\7&5&0&USB005";
  Devices(Device(kLabel1, kLabelId, "USB001") + Device(kGone, kLabelId, "USB005", false));
  // The installer writes this command line with no blank after the tool's quoted path.
  EXPECT_EQ(Run(std::string(kDevcon) + "/r remove \"@" + kLabel1 + "\""), kDevconExitSuccess) << output;
  // After the remove, the present device is no longer listed.
  EXPECT_TRUE(PresentDevices().empty());
  // A second remove of the same node finds nothing and fails.
  EXPECT_EQ(Run(std::string(kDevcon) + "/r remove \"@" + kLabel1 + "\""), kDevconExitFailed);
  EXPECT_NE(output.find("0xE000020B"), std::string::npos) << output;
  // The node of an unplugged device goes for good.
  EXPECT_EQ(Run(std::string(kDevcon) + "/r remove \"@" + text::ToLower(kGone) + "\""), kDevconExitSuccess);

  // The rescan brings back the present device's node but not the removed unplugged one, which
  // leaves the machine with a single device.
  EXPECT_EQ(Run(std::string(kDevcon) + " rescan"), kDevconExitSuccess);
  EXPECT_EQ(PresentDevices(), std::vector<std::string>{kLabel1 + "@USB001"});
  // The machine lock is held while its state is read.
  auto lock = tm.machine().Lock();
  ASSERT_EQ(State().devices.size(), 1u);
}

TEST_F(DevconTest, RescanMakesThePortAndTheQueueOfADeviceThatArrived) {
  Devices(Device(kLabel1, kLabelId, "USB001"));
  ASSERT_EQ(Run(Update(kInf, kLabelId)), kDevconExitSuccess) << output;
  {
    // Adds the device straight to the machine's state; the lock goes out of scope before the tool
    // runs.
    auto lock = tm.machine().Lock();
    sim::SimDevice arrived;
    arrived.instanceId = kLabel2;
    arrived.hardwareId = kLabelId;
    arrived.port = "USB002";
    State().devices.push_back(arrived);
  }
  // The arrival alone makes no queue; only the rescan makes port USB002 and the second queue.
  EXPECT_EQ(PrinterNames(), std::vector<std::string>{"AcmeLabel@USB001"});
  EXPECT_EQ(Run(std::string(kDevcon) + " rescan"), kDevconExitSuccess);
  EXPECT_EQ(PrinterNames(), (std::vector<std::string>{"AcmeLabel@USB001", "AcmeLabel (Copy 1)@USB002"}));
  std::vector<platform::PortInfo2> ports;
  Current().spooler->EnumPorts(ports);
  bool usb002 = false;
  for (const auto& p : ports) usb002 = usb002 || p.portName == "USB002";
  EXPECT_TRUE(usb002);
}

}  // namespace
}  // namespace velmora::tools::testing
