// Start-up end to end on simulated machines: the switch scan, the single-instance
// guard, the setup settings, the manufacturer choice, the model listing and the
// result printing.
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/process_entry.h"
#include "base/switches.h"
#include "platform/errors.h"
#include "platform/sim/machine_state.h"
#include "support/test_machine.h"

namespace velmora::app {
namespace {

using testing::TestMachine;

// Model names of 7 and 8 characters (the listing's tab rule), names that sort
// differently with and without case, an inherited usbname, an own empty usbname
// and a model without any.
const char* kCatalogue = R"(<?xml version="1.0" encoding="utf-8"?>
<Drivers model="Acme" version0="2" version1="1" version2="0" version3="7">
  <Manufacturers>
    <Manufacturer mode="Native">
      <Driver name="BaseA" usbname="USBPRINT\AcmeBaseA1A2B"/>
      <Driver name="BaseB"/>
    </Manufacturer>
    <Manufacturer mode="Acme">
      <Driver name="zeta-77" parent="BaseA" usbname="USBPRINT\AcmeZeta-77C0DE"/>
      <Driver name="Alpha-88" parent="BaseA"/>
      <Driver name="alpha-7" parent="BaseA" usbname=""/>
      <Driver name="Beta" parent="BaseB"/>
    </Manufacturer>
    <Manufacturer mode="Other">
      <Driver name="Other-1" usbname="USBPRINT\OtherOther-1AAAA"/>
    </Manufacturer>
  </Manufacturers>
  <Form/>
</Drivers>)";

// The profiles list Native first, then Other (with DefaultSetupPortType 2), then Acme, so the
// order decides which profile a rule like "first that is not Native" picks.
const char* kProfiles = R"(<Manufacturers>
  <Manufacturer><Name>Native</Name></Manufacturer>
  <Manufacturer><Name>Other</Name><DefaultSetupPortType>2</DefaultSetupPortType></Manufacturer>
  <Manufacturer><Name>Acme</Name></Manufacturer>
</Manufacturers>)";

// The expected output for the Acme section. Names are sorted without regard to case (alpha-7,
// Alpha-88, Beta, zeta-77). A 7-character name gets two tabs and an 8-character name one. Alpha-88
// shows BaseA's inherited usbname, alpha-7's own empty usbname stays empty, and Beta shows none.
// Every line ends in \r\n.
const char* kAcmeListing =
    "driver:alpha-7,\t\tpnp:;\r\n"
    "driver:Alpha-88,\tpnp:USBPRINT\\AcmeBaseA1A2B;\r\n"
    "driver:Beta,\t\tpnp:;\r\n"
    "driver:zeta-77,\t\tpnp:USBPRINT\\AcmeZeta-77C0DE;\r\n";

class StartupTest : public ::testing::Test {
 protected:
  // An empty text adds no resource at all, so a missing document can be told apart from an empty
  // one. Resource 131 holds the catalogue and 132 the profiles.
  void AddResources(const std::string& catalogue, const std::string& profiles) {
    if (!catalogue.empty()) tm.AddResourceText("XML", 131, catalogue);
    if (!profiles.empty()) tm.AddResourceText("XML", 132, profiles);
  }
  sim::MachineState& State() { return tm.machine().State(); }
  TestMachine tm;
};

// Each row gives the exact console output and exit code for one command line. A bad or missing
// manufacturer gives 10031. With no profiles, the catalogue's model attribute picks the section. A
// cut-off catalogue keeps the drivers parsed so far, including one with an empty name, which sorts
// first.
TEST_F(StartupTest, CommandResults) {
  const struct {
    const char* what;
    std::string catalogue;
    std::string profiles;
    std::string args;
    std::string out;
    int code;
  } cases[] = {
      {"model listing of the package's manufacturer", kCatalogue, kProfiles, "-enum-drivers", kAcmeListing, 0},
      {"slash form in capitals", kCatalogue, kProfiles, "/ENUM-DRIVERS", kAcmeListing, 0},
      {"listing wins over install", kCatalogue, kProfiles, "-install -enum-drivers -model Beta", kAcmeListing, 0},
      {"no manufacturer anywhere", "<Drivers><Manufacturers/></Drivers>",
       "<Manufacturers><Manufacturer><Name>Native</Name></Manufacturer></Manufacturers>", "-enum-drivers",
       "Return Code: 10031\nInvalid ManuFacturer.", 10031},
      {"no documents at all", "", "", "-enum-drivers", "Return Code: 10031\nInvalid ManuFacturer.", 10031},
      {"first profile that is not Native is chosen", "<Drivers><Manufacturers>"
                                                      "<Manufacturer mode='Other'><Driver name='O-1' usbname='U'/></Manufacturer>"
                                                      "</Manufacturers></Drivers>",
       kProfiles, "-enum-drivers", "driver:O-1,\t\tpnp:U;\r\n", 0},
      {"an empty section lists nothing", "<Drivers model='Empty'><Manufacturers/></Drivers>", "", "-enum-drivers", "", 0},
      {"malformed catalogue keeps what was parsed", "<Drivers model='Acme'><Manufacturers><Manufacturer mode='Acme'>"
                                                    "<Driver name='Kept' usbname='K'/><Driver name=",
       "", "-enum-drivers", "driver:,\t\tpnp:;\r\ndriver:Kept,\t\tpnp:K;\r\n", 0},
      {"help", kCatalogue, kProfiles, "-help", CAppCommand::UsageText(), 0},
      {"a command with a program that carries no package", kCatalogue, kProfiles, "-name x",
       "Return Code: 10040\nExtract driver package failed.", 10040},
  };
  // Each case gets a new TestMachine, so no case sees resources or console output left by another.
  for (const auto& c : cases) {
    TestMachine fresh;
    if (!c.catalogue.empty()) fresh.AddResourceText("XML", 131, c.catalogue);
    if (!c.profiles.empty()) fresh.AddResourceText("XML", 132, c.profiles);
    int code = ProcessEntry(c.args);
    EXPECT_EQ(fresh.console().out, c.out) << c.what;
    EXPECT_EQ(code, c.code) << c.what;
  }
}

// The switch scan looks for -debug and -nopkg as substrings of the whole command line, quoted
// parts included, and is case-sensitive. commandLineMode is set only when another command is
// present.
TEST_F(StartupTest, SwitchScan) {
  AddResources(kCatalogue, kProfiles);
  const struct {
    std::string args;
    int debug;
    int nopkg;
    int commandLine;
  } cases[] = {
      {"-enum-drivers -debug", 1, 0, 1},
      {"-enum-drivers --debug", 1, 0, 1},        // contains -debug
      {"-enum-drivers -DEBUG", 0, 0, 1},         // the scan is case-sensitive
      {"-enum-drivers x-debug-nopkg", 1, 0, 1},  // both in one argument: only debug
      {"-enum-drivers /nopkg", 0, 1, 1},
      {"-enum-drivers \"a /debug b\"", 1, 0, 1},
      {"-debug", 1, 0, 0},                       // debug alone keeps the wizard
      {"-nopkg -debug", 1, 1, 0},
  };
  // The switches are global and tm is shared. The expected 0 after a case that set 1 shows that
  // each ProcessEntry call sets them anew; only the console output has to be cleared.
  for (const auto& c : cases) {
    tm.console().out.clear();
    ProcessEntry(c.args);
    EXPECT_EQ(base::TheSwitches().debugMode.load(), c.debug) << c.args;
    EXPECT_EQ(base::TheSwitches().noPackage.load(), c.nopkg) << c.args;
    EXPECT_EQ(base::TheSwitches().commandLineMode.load(), c.commandLine) << c.args;
  }
}

// With an empty command line, the scan falls back to the program's path, whose folder name
// contains -debug.
TEST_F(StartupTest, EmptyCommandLineScansTheProgramsOwnPath) {
  AddResources(kCatalogue, kProfiles);
  {
    // The simulated machine state is changed only while its lock is held.
    auto lock = tm.machine().Lock();
    State().program.modulePath = "C:\\Tools-debug\\velmora.exe";
  }
  // The folder has to exist for the debug log to be created in its Log subfolder.
  platform::Current().files->CreateFolderTree("C:\\Tools-debug");
  EXPECT_EQ(ProcessEntry(""), 0);
  EXPECT_EQ(base::TheSwitches().debugMode.load(), 1);
  EXPECT_EQ(base::TheSwitches().commandLineMode.load(), 0);
  // Debug mode started the log beside the program.
  std::vector<platform::FolderEntry> entries;
  ASSERT_EQ(platform::Current().files->ListFolder("C:\\Tools-debug\\Log", entries), platform::kOk);
  bool found = false;
  // A log file counts as found when its name starts with "Velmora " and is 22 characters long.
  for (const auto& e : entries) found |= e.name.rfind("Velmora ", 0) == 0 && e.name.size() == 22;
  EXPECT_TRUE(found);
}

TEST_F(StartupTest, SecondInstance) {
  AddResources(kCatalogue, kProfiles);
  platform::System& sys = *platform::Current().system;
  bool existed = false;
  uint32_t error = 0;
  // Holding the named mutex stands for an instance that is already running.
  auto first = sys.CreateNamedMutex(kInstanceName, existed, error);
  ASSERT_TRUE(first);
  // The wake message is registered under the same name, so the broadcast can be matched against
  // it.
  uint32_t wake = sys.RegisterWindowMessage(kInstanceName);

  // The wizard wakes the running instance and ends with 0.
  EXPECT_EQ(ProcessEntry("-debug"), 0);
  // The wizard sends exactly one wake broadcast.
  EXPECT_EQ(tm.machine().Broadcasts(), std::vector<uint32_t>{wake});

  // A command is not carried out, and does not pass for a success.
  EXPECT_EQ(ProcessEntry("-enum-drivers"), 1);
  EXPECT_EQ(tm.console().out, "Return Code: 1\nUnknow error.");
  // The count stays at 1, so a refused command sends no broadcast.
  EXPECT_EQ(tm.machine().Broadcasts().size(), 1u);

  // Once the first instance ends, a command runs.
  first.reset();
  tm.console().out.clear();
  EXPECT_EQ(ProcessEntry("-enum-drivers"), 0);
  EXPECT_EQ(tm.console().out, kAcmeListing);
}

// Winsock start-up fails with code 10092. A message box is shown, the listing still prints, and
// the exit code stays 0.
TEST_F(StartupTest, WinsockFailureIsShownAndStartUpGoesOn) {
  AddResources(kCatalogue, kProfiles);
  {
    auto lock = tm.machine().Lock();
    State().failures.winsockStart = 10092;
  }
  EXPECT_EQ(ProcessEntry("-enum-drivers"), 0);
  EXPECT_EQ(tm.console().out, kAcmeListing);
  EXPECT_EQ(tm.machine().MessageBoxes(), std::vector<std::string>{"Error|Incorrect version of WS2_32.dll found"});
}

// A COM failure ends start-up before any listing, yet ProcessEntry still returns 0 and prints
// nothing.
TEST_F(StartupTest, ComFailureEndsTheStart) {
  AddResources(kCatalogue, kProfiles);
  {
    auto lock = tm.machine().Lock();
    State().failures.com = true;
  }
  EXPECT_EQ(ProcessEntry("-enum-drivers"), 0);
  EXPECT_EQ(tm.console().out, "");
}

TEST_F(StartupTest, ModulesAreLoadedAndReleased) {
  AddResources(kCatalogue, kProfiles);
  {
    auto lock = tm.machine().Lock();
    // bthprops.cpl is missing on this machine: its handle stays null, nothing is said.
    auto& mods = State().modules;
    // Removing bthprops.cpl from the simulated modules makes its load fail.
    mods.erase(std::remove_if(mods.begin(), mods.end(),
                              [](const sim::SimModule& m) { return m.name == "bthprops.cpl"; }),
               mods.end());
  }
  CApp app;
  // ProcessEntry is bypassed, so the global app and commandLineMode are set by hand, and the
  // command is parsed directly.
  SetTheApp(&app);
  base::TheSwitches().commandLineMode = 1;
  app.command.Parse({"-enum-drivers"});
  ASSERT_TRUE(app.InitInstance());
  EXPECT_NE(app.winspoolModule, 0u);
  EXPECT_NE(app.setupApiModule, 0u);
  EXPECT_NE(app.cfgmgr32Module, 0u);
  EXPECT_EQ(app.bthpropsModule, 0u);
  app.ExitInstance();
  EXPECT_EQ(app.winspoolModule, 0u);
  {
    auto lock = tm.machine().Lock();
    // ExitInstance freed every module handle and brought the COM and OLE counts back to zero.
    EXPECT_EQ(State().session.handles.Count(sim::HandleKind::Module), 0u);  // every module freed
    EXPECT_EQ(State().session.comInitialized, 0);
    EXPECT_EQ(State().session.oleInitialized, 0);
  }
  // Both globals outlive the test, so they are reset before it ends.
  base::TheSwitches().commandLineMode = 0;
  SetTheApp(nullptr);
}

// The catalogue header gives the profile its name ("Acme") and versions (version0 2, version3 7).
// Acme's profile entry has no DefaultSetupPortType, so that stays 0.
TEST_F(StartupTest, InitialProfileComesFromTheCatalogueHeader) {
  AddResources(kCatalogue, kProfiles);
  CApp app;
  SetTheApp(&app);
  base::TheSwitches().commandLineMode = 1;
  ASSERT_TRUE(app.InitInstance());
  EXPECT_EQ(app.profile.Name, "Acme");
  EXPECT_EQ(app.profile.V0, 2);
  EXPECT_EQ(app.profile.V3, 7);
  EXPECT_EQ(app.profile.DefaultSetupPortType, 0);
  app.ExitInstance();
  base::TheSwitches().commandLineMode = 0;
  SetTheApp(nullptr);
}

}  // namespace
}  // namespace velmora::app
