// Scenario documents: defaults, the example scenarios, round trips, bad documents.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/errors.h"
#include "sim_fixture.h"

namespace velmora::sim::testing {
namespace {

using namespace platform;

// Joins the scenario name onto the tests/scenarios folder under the source directory given by the
// VELMORA_SOURCE_DIR macro.
std::string ScenarioPath(const char* name) { return std::string(VELMORA_SOURCE_DIR) + "/tests/scenarios/" + name; }

class SimScenarioTest : public SimTest {
 protected:
  // On a refused document the loader's error text is printed; as a gtest ASSERT inside a helper,
  // it leaves only this helper, not the calling test.
  void Load(const std::string& xml) {
    std::string error;
    ASSERT_TRUE(machine.LoadScenarioText(xml, error)) << error;
  }
};

TEST_F(SimScenarioTest, ADocumentThatNamesNothingIsTheCleanMachine) {
  // Snapshot of the clean machine, taken before any load, to compare the later reset against.
  const std::string clean = machine.SaveScenarioText();
  // Changes the build and adds a printer so that the saved text surely differs from the clean
  // snapshot.
  Load(
      "<machine><os build='7601'/><spooler><printers><printer name='P' port='FILE:' "
      "driver='D'/></printers></spooler></machine>");
  ASSERT_NE(machine.SaveScenarioText(), clean);
  // An empty document gives back the clean machine, so each load starts from the base and does not
  // pile on top of the previous one.
  Load("<machine/>");
  EXPECT_EQ(machine.SaveScenarioText(), clean);
  // 19045 is the build the clean machine reports, as no document has overridden it.
  EXPECT_EQ(ports.system->TrueVersion().build, 19045u);
  std::vector<PrinterInfo2> printers;
  EXPECT_EQ(ports.spooler->EnumLocalPrinters(printers), 0u);
  EXPECT_TRUE(printers.empty());
}

TEST_F(SimScenarioTest, ExampleScenariosDescribeTheirMachines) {
  std::string error;
  std::string path;

  // Each file load replaces the whole machine, so the checks after each load see only that file's
  // machine.
  ASSERT_TRUE(machine.LoadScenarioFile(ScenarioPath("win7-x86.xml"), error)) << error;
  // Together with the next check, this pins the loaded version at 6.1 with its third part at least
  // 1, below 6.2.
  EXPECT_FALSE(ports.system->VersionAtLeast(6, 2, 0));
  EXPECT_TRUE(ports.system->VersionAtLeast(6, 1, 1));
  Wow64Machines m;
  EXPECT_FALSE(ports.system->IsWow64Process2(m));
  EXPECT_EQ(ports.system->UserDefaultUILanguage(), 0x0804);
  EXPECT_EQ(ports.files->ModulePath(), "C:\\Program Files\\Velmora\\velmora.exe");
  // An empty environment gives the directory of the machine's own architecture, here W32X86.
  ASSERT_EQ(ports.spooler->GetPrinterDriverDirectory("", path), 0u);
  EXPECT_EQ(path, "C:\\Windows\\system32\\spool\\DRIVERS\\W32X86");

  ASSERT_TRUE(machine.LoadScenarioFile(ScenarioPath("win11-arm64.xml"), error)) << error;
  // Unlike the previous machine, this one reports WOW64, with the native and process machine types
  // filled into m.
  ASSERT_TRUE(ports.system->IsWow64Process2(m));
  EXPECT_EQ(m.native, kMachineArm64);
  EXPECT_EQ(m.process, kMachineI386);
  ASSERT_EQ(ports.spooler->GetPrinterDriverDirectory("Windows ARM64", path), 0u);
  EXPECT_EQ(path, "C:\\Windows\\system32\\spool\\DRIVERS\\ARM64");
  // The loaded drives hold that directory, not only the path the spooler reports.
  EXPECT_TRUE(ports.files->Exists(path));

  ASSERT_TRUE(machine.LoadScenarioFile(ScenarioPath("printers-and-settings.xml"), error)) << error;
  std::vector<PrinterInfo2> printers;
  ASSERT_EQ(ports.spooler->EnumLocalPrinters(printers), 0u);
  // Index 1 is the receipt printer on the network port; the indexes follow the order
  // EnumLocalPrinters returns.
  ASSERT_EQ(printers.size(), 2u);
  EXPECT_EQ(printers[1].printerName, "Receipt Printer");
  EXPECT_EQ(printers[1].portName, "192.168.1.50");
  EXPECT_EQ(printers[1].attributes, 0x248u);
  EXPECT_EQ(printers[0].printProcessor, "winprint");
  RegValue v;
  ASSERT_EQ(
      ports.registry->GetValue(RegRoot::CurrentUser, "Software\\QZNT\\Velmora\\SetupMode", "ConfigTcpMonMethod", v),
      0u);
  uint32_t d = 0;
  EXPECT_TRUE(v.AsDword(d) && d == 3);
  std::string shortPath;
  // LocalAppDataFolder returns 0 on success, so its result is compared directly.
  ASSERT_TRUE(ports.files->LocalAppDataFolder(path) == 0);
  ASSERT_EQ(ports.files->ShortPath(path, shortPath), 0u);
  // The short form comes from the scenario's short-name table for the Administrator folder.
  EXPECT_EQ(shortPath, "C:\\Users\\ADMINI~1\\AppData\\Local");
  // ReadAll from the fixture reads a file that the scenario itself placed on the drives.
  EXPECT_EQ(ReadAll("C:\\Users\\Administrator\\Documents\\notes.txt"), "left by the previous run");

  ASSERT_TRUE(machine.LoadScenarioFile(ScenarioPath("clean-win10-x64.xml"), error)) << error;
  const std::string loaded = machine.SaveScenarioText();
  Load("<machine/>");
  // That file names nothing beyond the defaults, so after it is loaded the machine saves exactly
  // as the clean one.
  EXPECT_EQ(machine.SaveScenarioText(), loaded);
}

TEST_F(SimScenarioTest, SaveThenLoadGivesTheSameMachine) {
  {
    // The state is edited under the machine's lock, held only in this block so the port calls
    // below run after it is released.
    auto lock = machine.Lock();
    MachineState& s = machine.State();
    // The computer name holds '&' and '<' so that the saved document must escape them and the
    // loader restore them.
    s.os = {{6, 3, 9600, 2, 1}, kMachineAmd64, kMachineAmd64, false, true, "HOST & <co>"};
    s.user.uiLanguage = 0x0411;
    s.user.privileges = {"SeShutdownPrivilege"};
    s.program.modulePath = "D:\\Tools\\velmora.exe";
    // 10091 is later answered by StartWinsock in the reloaded machine, showing the failure
    // settings round-trip.
    s.failures = {true, false, 10091, 0, 3};
    // Removing a base module and adding another checks that differences from the base list are
    // saved both ways.
    s.modules.erase(s.modules.begin());
    s.modules.push_back({"extra.dll", {}});
    s.FindService("Spooler")->state = kServicePaused;
    // The quotes in the display name and path check attribute escaping; state 7 is read back at
    // the end.
    s.services.push_back({"DrvInstallerSvc", "Installer \"service\"", "\"C:\\x y\\svc.exe\"", 0x10, kStartDisabled, 7});
    // (USB ports are the USB monitor's registry keys: a port of the WSD monitor is one of
    // the spooler's own list with every field of its own.)
    s.spooler.ports.push_back({"WSD-7F3A", "WSD Port", "WSD Port", 3, 9});
    SimDriver driver;
    driver.info.environment = "Windows ARM64";
    // A tab here and a newline in the printer name check that control characters survive saving.
    driver.info.name = "Drv\tTab";
    driver.info.version = 4;
    s.spooler.drivers.push_back(driver);
    SimPrinter p;
    p.info.printerName = "Printer\nTwo";
    p.info.shareName = "share";
    p.info.portName = "WSD-7F3A";
    p.info.driverName = "Drv";
    p.info.comment = "comment";
    p.info.location = "loc";
    p.info.sepFile = "sep";
    p.info.printProcessor = "winprint";
    p.info.datatype = "RAW";
    p.info.parameters = "p";
    p.info.attributes = 0x240;
    p.info.priority = 2;
    p.info.defaultPriority = 3;
    p.info.startTime = 60;
    p.info.untilTime = 120;
    p.info.status = 0x80;
    p.info.jobs = 4;
    p.info.averagePPM = 9;
    s.spooler.printers.push_back(p);
    s.spooler.defaultPrinter = "Printer\nTwo";
    s.shortNames.push_back({"c:\\users", "Administrator", "ADMINI~1"});
  }
  auto& reg = *ports.registry;
  ASSERT_EQ(reg.CreateKey(RegRoot::CurrentUser, "Software\\Empty\\Leaf"), 0u);
  ASSERT_EQ(reg.CreateKey(RegRoot::LocalMachine, "SOFTWARE\\Values"), 0u);
  // An empty key path writes a value directly on the root key.
  ASSERT_EQ(reg.SetValue(RegRoot::CurrentUser, "", "at root", RegValue::Dword(1)), 0u);
  RegValue odd;
  // Each pair's bytes must come back exactly, even where they do not fit their type, such as an
  // unterminated string or a three-byte DWORD.
  const std::vector<std::pair<RegType, std::vector<uint8_t>>> values = {
      {RegType::Sz, RegValue::String("  spaced \"é\"  ").data},
      {RegType::Sz, {'a', 0}},                      // no terminator, odd length
      {RegType::Sz, {'a', 0, 0, 0, 'b', 0, 0, 0}},  // two terminated strings
      {RegType::ExpandSz, RegValue::String("%SystemRoot%\\x").data},
      {RegType::Dword, {1, 2, 3}},  // a DWORD of the wrong size
      {RegType::Dword, {0xFF, 0xFF, 0xFF, 0xFF}},
      {RegType::Qword, {1, 2, 3, 4, 5, 6, 7, 8}},
      {RegType::MultiSz, {'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0}},
      {RegType::MultiSz, {0, 0}},
      {RegType::Binary, {}},
      {RegType::None, {9}},
      {static_cast<RegType>(5), {1, 2, 3, 4}},  // REG_DWORD_BIG_ENDIAN
  };
  for (size_t i = 0; i < values.size(); ++i) {
    odd.type = values[i].first;
    odd.data = values[i].second;
    ASSERT_EQ(reg.SetValue(RegRoot::LocalMachine, "SOFTWARE\\Values", "v" + std::to_string(i), odd), 0u);
  }
  // Deleting a base key checks that an absence from the base is saved too; HARDWARE is missing
  // after reload.
  ASSERT_EQ(reg.DeleteKeyTree(RegRoot::LocalMachine, "HARDWARE"), 0u);
  // A manual clock makes the time part of the state; day 29 is read back after reload.
  machine.Clock().SetManual({2024, 2, 29, 23, 59, 59, 900});

  const std::string saved = machine.SaveScenarioText();
  TempFolder otherFolder;
  // A second machine in its own temporary folder, so nothing is shared with the first except the
  // saved text.
  Machine other(otherFolder.Utf8());
  std::string error;
  ASSERT_TRUE(other.LoadScenarioText(saved, error)) << error;
  // Saving the reloaded machine must give the same text, so save then load is a fixed point.
  EXPECT_EQ(other.SaveScenarioText(), saved);

  auto o = other.Ports();
  EXPECT_EQ(o.system->TrueVersion().servicePackMinor, 1u);
  EXPECT_EQ(o.files->ModulePath(), "D:\\Tools\\velmora.exe");
  EXPECT_EQ(o.system->StartWinsock(), 10091u);
  EXPECT_EQ(o.clock->Now().day, 29);
  for (size_t i = 0; i < values.size(); ++i) {
    RegValue v;
    ASSERT_EQ(o.registry->GetValue(RegRoot::LocalMachine, "SOFTWARE\\Values", "v" + std::to_string(i), v), 0u);
    EXPECT_EQ(v.type, values[i].first) << i;
    EXPECT_EQ(v.data, values[i].second) << i;
  }
  std::vector<std::string> names;
  EXPECT_EQ(o.registry->EnumSubKeys(RegRoot::CurrentUser, "Software\\Empty\\Leaf", names), 0u);
  EXPECT_EQ(o.registry->EnumSubKeys(RegRoot::LocalMachine, "HARDWARE", names), kErrorFileNotFound);
  // The raw state of the other machine is read under its own lock.
  auto lock = other.Lock();
  const MachineState& s = other.State();
  ASSERT_EQ(s.spooler.printers.size(), 1u);
  EXPECT_EQ(s.spooler.printers[0].info.printerName, "Printer\nTwo");
  EXPECT_EQ(s.spooler.printers[0].info.averagePPM, 9u);
  EXPECT_EQ(s.os.computerName, "HOST & <co>");
  EXPECT_EQ(s.services.back().state, 7u);
  // reserved holds 9, as set on the WSD port, which is kept in the spooler's own list.
  EXPECT_EQ(s.spooler.ports.back().reserved, 9u);

  // The same through a file on the host.
  const std::string file = HostPathToUtf8(temp.Path() / "saved.xml");
  // The same round trip through a file on the host: the first machine is reset, then loaded from
  // that file.
  ASSERT_TRUE(other.SaveScenarioFile(file, error)) << error;
  Load("<machine/>");
  ASSERT_TRUE(machine.LoadScenarioFile(file, error)) << error;
  EXPECT_EQ(machine.SaveScenarioText(), saved);
}

TEST_F(SimScenarioTest, ListItemsMergeIntoTheBaseAndCanBeRemoved) {
  // Entries merge into the clean machine's lists by name: the spooler is stopped, some base
  // entries removed and one port added.
  Load(R"(<machine>
    <services><service name="spooler" state="stopped"/></services>
    <modules><module name="BTHPROPS.CPL" remove="true"/></modules>
    <privileges><privilege name="SeLoadDriverPrivilege" remove="true"/></privileges>
    <spooler><ports><port name="COM3:" remove="true"/><port name="WSD-01" monitor="WSD Port"/></ports></spooler>
    <registry><key path="HKLM\HARDWARE" remove="true"/></registry>
  </machine>)");
  std::vector<PortInfo2> list;
  // With the spooler stopped, EnumPorts answers that the RPC server is unavailable.
  EXPECT_EQ(ports.spooler->EnumPorts(list), kRpcServerUnavailable);
  auto lock = machine.Lock();
  MachineState& s = machine.State();
  // "spooler" matched the base entry regardless of case, so the fields the document did not give
  // stay as the base had them.
  EXPECT_EQ(s.FindService("Spooler")->displayName, "Print Spooler");
  EXPECT_EQ(s.FindService("Spooler")->name, "Spooler");  // the name keeps the case it was created with
  // A removed module can no longer be loaded, so the handle is 0, while a module left in the base
  // still loads.
  EXPECT_EQ(ports.system->LoadModule("bthprops.cpl"), 0u);
  EXPECT_NE(ports.system->LoadModule("WinSpool.drv"), 0u);
  // The removed privilege can no longer be enabled.
  EXPECT_EQ(ports.system->EnablePrivilege("SeLoadDriverPrivilege"), kErrorNotAllAssigned);
  EXPECT_EQ(s.spooler.FindPort("COM3:"), nullptr);
  // Port lookup folds case, so "wsd-01" finds the port added as "WSD-01".
  ASSERT_NE(s.spooler.FindPort("wsd-01"), nullptr);
  EXPECT_EQ(s.spooler.FindPort("WSD-01")->description, "Local Port");
  EXPECT_EQ(s.localMachine.FindSubkey("HARDWARE"), nullptr);
  EXPECT_NE(s.localMachine.FindSubkey("SOFTWARE"), nullptr);

  // base="empty" starts without any list entries.
  Load("<machine base='empty'/>");
  // With base='empty' the lists of services, ports and registry keys all start empty.
  EXPECT_TRUE(machine.State().services.empty());
  EXPECT_TRUE(machine.State().spooler.ports.empty());
  EXPECT_TRUE(machine.State().localMachine.subkeys.empty());
}

TEST_F(SimScenarioTest, BadDocumentsAreRefusedAndTheMachineStaysAsItWas) {
  // The baseline differs from the clean machine, so a refused load that fell back to clean would
  // be caught.
  Load("<machine><os build='7601'/></machine>");
  const std::string before = machine.SaveScenarioText();
  struct Case {
    const char* xml;
    const char* error;
  };
  // Each case pairs a document with a fragment the error text must contain; parse errors name the
  // line, 2 for the element after the newline.
  const Case cases[] = {
      {"", "line 1:"},
      {"<machine>", "line 1:"},
      {"<machine/><machine/>", "line 1:"},
      {"<computer/>", "must be <machine>"},
      {"<machine base='dirty'/>", "\"base\""},
      {"<machine>\n<oss/></machine>", "line 2: <oss>: unknown element"},
      {"<machine><os biuld='1'/></machine>", "unknown attribute \"biuld\""},
      {"<machine><os build='12x'/></machine>", "\"build\" is not a number"},
      {"<machine><user language='0x10000'/></machine>", "\"language\" is not a number"},
      {"<machine><os native='sparc'/></machine>", "not a machine type"},
      {"<machine><os isWow64Process2='maybe'/></machine>", "not true or false"},
      {"<machine><spooler><drivers><driver environment='Windows 95' name='x'/></drivers></spooler></machine>",
       "unknown environment"},
      {"<machine><spooler><printers><printer name='P'/><printer name='p'/></printers></spooler></machine>",
       "appears twice"},
      {"<machine><spooler><printers><printer port='x'/></printers></spooler></machine>", "\"name\" is required"},
      {"<machine><services><service name='S' state='sleeping'/></services></machine>", "unknown value"},
      {"<machine><privileges><privilege name='SeMagicPrivilege'/></privileges></machine>", "unknown privilege"},
      {"<machine><registry><key path='HKCR\\x'/></registry></machine>", "HKCU or HKLM"},
      {"<machine><registry><key path='HKCU\\x'><value name='v' type='dword' data='-1'/></key></registry></machine>",
       "not a number"},
      {"<machine><registry><key path='HKCU\\x'><value name='v' type='binary' hex='abc'/></key></registry></machine>",
       "not hexadecimal"},
      {"<machine><registry><key path='HKCU\\x'><value name='v'>text</value></key></registry></machine>",
       "text content"},
      {"<machine><clock now='2023-02-29 00:00:00.000'/></machine>", "is not a time"},
      {"<machine><files><file path='relative.txt'/></files></machine>", "drive and a root"},
      {"<machine><shortNames><shortName folder='c:\\' long='Long Name' short='TOOLONGNAME'/></shortNames></machine>",
       "not an 8.3 name"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(machine.LoadScenarioText(c.xml, error)) << c.xml;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.xml << "\n  gave: " << error;
    // After each refused document the machine saves as before, so a load either applies fully or
    // leaves nothing behind.
    EXPECT_EQ(machine.SaveScenarioText(), before) << c.xml;
  }
  std::string error;
  // A file that does not exist on the host is refused with an error text.
  EXPECT_FALSE(machine.LoadScenarioFile(HostPathToUtf8(temp.Path() / "missing.xml"), error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace velmora::sim::testing
