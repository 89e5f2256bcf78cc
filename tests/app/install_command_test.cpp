// The command line's install, import and export end to end on simulated machines: the
// validation texts and result codes, the queue on a local port, the network port's
// name, the settings tool's command lines, and the installer service after the command.
#include <gtest/gtest.h>

#include "app/process_entry.h"
#include "base/switches.h"
#include "base/system_facts.h"
#include "catalogue/package.h"
#include "engine/installer_service.h"
#include "platform/errors.h"
#include "platform/sim/machine_state.h"
#include "support/command_package.h"
#include "support/test_machine.h"
#include "packaged_tools.h"

namespace velmora::app {
namespace {

using platform::Current;
using velmora::testing::Catalogue;
using velmora::testing::Package;
using velmora::testing::Profiles;
using velmora::testing::TestMachine;

class InstallCommandTest : public ::testing::Test {
 protected:
  // Sets up one manufacturer's catalogue (XML 131), profiles (XML 132) and zipped package as
  // resources. It also registers a fake ZivoVODx64.exe that records each command line.
  explicit InstallCommandTest(const std::string& mfr = "Acme") {
    // The package and the switches are process-wide. They are reset here, and the package again in
    // the destructor, so that one test's loaded package or -nopkg setting cannot carry into the
    // next.
    catalogue::ResetThePackage();
    base::TheSwitches().debugMode = 0;
    base::TheSwitches().noPackage = 0;
    tm.AddResourceText("XML", 131, Catalogue(mfr));
    tm.AddResourceText("XML", 132, Profiles(mfr));
    std::string zip = Package(mfr);
    tm.resources().Add("ZIPRES", platform::kResourcePackage, std::vector<uint8_t>(zip.begin(), zip.end()));
    tm.machine().RegisterTool("ZivoVODx64.exe", [this](const sim::ToolCall& call, sim::Machine&) {
      toolCalls.push_back(call.commandLine);
      // Only a first argument of /check gets checkExit; every other call gets toolExit. Both are
      // read when the call happens, so a test can change them between runs.
      if (!call.args.empty() && call.args[0] == "/check") return checkExit;
      return toolExit;
    });
  }
  ~InstallCommandTest() override { catalogue::ResetThePackage(); }

  // Runs the command line; the console's output.
  std::string Run(const std::string& args) {
    // Earlier output is cleared, so only this run's output is returned; the result code goes to
    // `code`.
    tm.console().out.clear();
    code = ProcessEntry(args);
    return tm.console().out;
  }

  // Returns the level-2 information of the named queue, or nullopt when the queue cannot be opened
  // or read. The handle is closed before the read result is checked.
  std::optional<platform::PrinterInfo2> Printer(const std::string& name) {
    platform::PrinterHandle h = 0;
    if (Current().spooler->OpenPrinter(name, platform::kPrinterAccessUse, 0, h) != platform::kOk) return std::nullopt;
    platform::PrinterInfo info;
    uint32_t rc = Current().spooler->GetPrinter(h, 2, info);
    Current().spooler->ClosePrinter(h);
    if (rc != platform::kOk) return std::nullopt;
    // std::get throws if the returned variant is not level 2, which would fail the test.
    return std::get<platform::PrinterInfo2>(info);
  }

  sim::MachineState& Machine() { return tm.machine().State(); }

  TestMachine tm;
  int code = 0;
  std::vector<std::string> toolCalls;
  // Defaults to 1, so the check answers no unless a test sets it to 0.
  uint32_t checkExit = 1;
  uint32_t toolExit = 0;
};

// Each missing parameter has its own code: driver 10034, printer 10035, port 10036, unknown model
// 10037, -net without an address 10038, and no command 10039. Models match by case, so "modela"
// gets 10037. With -net but no model, the result is 10037 rather than 10034.
TEST_F(InstallCommandTest, ValidationTextsAndCodes) {
  const std::string invalid = "Invalid Parameters: ";
  const struct {
    const char* args;
    int code;
    std::string text;
  } cases[] = {
      {"-install -name P -port LPT1:", 10034, invalid + "Driver Name is invalid."},
      {"-install -model ModelA -port LPT1:", 10035, invalid + "Printer Name is invalid."},
      {"-install -model ModelA -name P", 10036, invalid + "Port Name is invalid."},
      {"-install -model OtherModel -name P -port LPT1:", 10037,
       invalid + "This driver does not exist in the current driver package."},
      {"-install -model modela -name P -port LPT1:", 10037,
       invalid + "This driver does not exist in the current driver package."},
      {"-install -model ModelA -name P -net", 10038, invalid + "IP Address is invalid."},
      {"-install -name P -net 192.168.1.50", 10037,
       invalid + "This driver does not exist in the current driver package."},
      {"-name x", 10039, invalid + "No command needs to be executed."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    std::string out = Run(c.args);
    EXPECT_EQ(code, c.code);
    // Printed when found and again after the result code.
    std::string expected = c.text + "Return Code: " + std::to_string(c.code) + "\n" + c.text;
    if (c.code == 10039) expected = "Return Code: 10039\n" + c.text;
    EXPECT_EQ(out, expected);
  }
}

// Success prints nothing and returns 0. The queue gets the given port and driver, the WinPrint
// processor and RAW data, and the driver files land in the driver directory.
TEST_F(InstallCommandTest, ExplicitInstallOnALocalPort) {
  EXPECT_EQ(Run("-install -model ModelA -name \"Label printer\" -port LPT1:"), "");
  EXPECT_EQ(code, 0);
  std::optional<platform::PrinterInfo2> p = Printer("Label printer");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->portName, "LPT1:");
  EXPECT_EQ(p->driverName, "ModelA");
  EXPECT_EQ(p->comment, "Label printer A");
  EXPECT_EQ(p->printProcessor, "WinPrint");
  EXPECT_EQ(p->datatype, "RAW");
  const std::string dir = base::GetDriverDirectory();
  for (const char* file : {"AcmeUNI.dll", "AcmeUI.dll", "ModelA.dat", "Acme0.inf"})
    EXPECT_NE(tm.ReadFile(dir + file), "<missing>") << file;

  // The same queue name again: the spooler refuses it, the command says so.
  EXPECT_EQ(Run("-install -model ModelA -name \"Label printer\" -port LPT1:"),
            "Return Code: 10033\nInstall driver failed.");
  // A second queue with the same name fails with 10033, printed after the return code.
  EXPECT_EQ(code, 10033);
}

// The network port is named model_address, and a second install at the same address gets "_1". A
// -port given together with -net is ignored.
TEST_F(InstallCommandTest, NetworkInstallNamesItsPortUniquely) {
  EXPECT_EQ(Run("-install -model ModelA -name N1 -net 192.168.1.50"), "");
  EXPECT_EQ(code, 0);
  EXPECT_EQ(Printer("N1")->portName, "ModelA_192.168.1.50");
  EXPECT_EQ(Run("-install -model ModelA -name N2 -net 192.168.1.50 -port Ignored"), "");
  EXPECT_EQ(Printer("N2")->portName, "ModelA_192.168.1.50_1");
}

// Repeats the fixture with the Plimsy manufacturer, whose -net install keeps the -port value.
class PlimsyCommandTest : public InstallCommandTest {
 protected:
  PlimsyCommandTest() : InstallCommandTest("Plimsy") {}
};

// For this manufacturer, a -port given with -net becomes the port name unchanged.
TEST_F(PlimsyCommandTest, UsesTheGivenPortUnchanged) {
  EXPECT_EQ(Run("-install -model ModelA -name N1 -net 192.168.1.50 -port 192.168.1.50"), "");
  EXPECT_EQ(code, 0) << tm.console().out;
  EXPECT_EQ(Printer("N1")->portName, "192.168.1.50");
  // Without a port option the rule applies.
  EXPECT_EQ(Run("-install -model ModelA -name N2 -net 192.168.1.51"), "");
  EXPECT_EQ(Printer("N2")->portName, "ModelA_192.168.1.51");
}

// The tool is the work folder's Drivers\ZivoVODx64.exe, quoted. It gets /printer and /path in
// quotes, with /peruser last whatever the given order.
TEST_F(InstallCommandTest, ImportAndExportRunTheSettingsTool) {
  const std::string tool = "\"" + base::GetWorkFolder() + "Drivers\\ZivoVODx64.exe\"";
  toolExit = 0;
  EXPECT_EQ(Run("-import -peruser -printer \"My \\\"P\\\"\" -path C:\\s.xml"), "");
  EXPECT_EQ(code, 0);
  ASSERT_FALSE(toolCalls.empty());
  // The printer name's quotes are escaped: they cannot end the argument.
  EXPECT_EQ(toolCalls[0], tool + " /import /printer \"My \\\"P\\\"\" /path \"C:\\s.xml\" /peruser");
  toolCalls.clear();
  // The tool's exit code becomes the command's result: 10021 prints its table text, and 4 prints
  // the default text.
  toolExit = 10021;
  EXPECT_EQ(Run("-export -printer P -path \"C:\\a b.xml\""), "Return Code: 10021\nOpen configuration file failed.");
  EXPECT_EQ(toolCalls[0], tool + " /export /printer \"P\" /path \"C:\\a b.xml\"");
  toolExit = 4;
  EXPECT_EQ(Run("-export -printer P -path x"), "Return Code: 4\nUnknow error.");

  // A tool that cannot be started: 10011 after the start failure.
  tm.machine().UnregisterTool("ZivoVODx64.exe");
  std::string out = Run("-export -printer P -path x");
  EXPECT_EQ(code, 10011);
  EXPECT_TRUE(text::StartsWith(out, "Excute " + tool + " /export /printer \"P\" /path \"x\" failed, err=")) << out;
  EXPECT_TRUE(text::EndsWith(out, "Return Code: 10011\nExecute ZivoVOD failed.")) << out;
  out = Run("-import -printer P -path x");
  EXPECT_TRUE(text::StartsWith(out, "Execute " + tool)) << out;
}

// The package's own settings tool on the machine: an export, a changed device mode
// and printer data, and the import put the queue's settings back.
class SettingsToolCommandTest : public InstallCommandTest {
 protected:
  // These tools are registered after the base constructor's fake. The export below must write a
  // real file, so the commands run these tools.
  SettingsToolCommandTest() { tools::RegisterPackagedTools(tm.machine()); }

  // Writes a new device mode and a Speed value into the queue, which needs all-access rights. The
  // security descriptor is cleared before SetPrinter.
  void SetQueue(const std::string& name, const platform::DevMode& devMode, uint32_t speed) {
    platform::PrinterHandle h = 0;
    ASSERT_EQ(Current().spooler->OpenPrinter(name, platform::kPrinterAllAccess, 0, h), platform::kOk);
    platform::PrinterInfo2 info = *Printer(name);
    info.devMode = devMode;
    info.securityDescriptor.clear();
    EXPECT_EQ(Current().spooler->SetPrinter(h, info), platform::kOk);
    EXPECT_EQ(Current().spooler->SetPrinterDataEx(h, "PrinterDriverData", "Speed", platform::RegValue::Dword(speed)),
              platform::kOk);
    Current().spooler->ClosePrinter(h);
  }
  // Returns 0 when the queue cannot be opened or has no Speed value, so 0 also covers "not found".
  uint32_t Speed(const std::string& name) {
    platform::PrinterHandle h = 0;
    platform::RegValue value;
    uint32_t speed = 0;
    if (Current().spooler->OpenPrinter(name, platform::kPrinterAccessUse, 0, h) != platform::kOk) return 0;
    if (Current().spooler->GetPrinterDataEx(h, "PrinterDriverData", "Speed", value) == platform::kOk) value.AsDword(speed);
    Current().spooler->ClosePrinter(h);
    return speed;
  }
};

// The export captures Speed 5 and the original device mode. Changing both (the orientation and
// Speed 9) and then importing must bring back the exact device-mode bytes and Speed 5.
TEST_F(SettingsToolCommandTest, ImportAfterExportRestoresTheQueuesSettings) {
  ASSERT_EQ(Run("-install -model ModelA -name \"Label printer\" -port LPT1:"), "");
  ASSERT_EQ(code, 0);
  const platform::DevMode original = Printer("Label printer")->devMode;
  ASSERT_TRUE(original.Valid());
  SetQueue("Label printer", original, 5);

  EXPECT_EQ(Run("-export -printer \"Label printer\" -path \"C:\\saved settings.xml\""), "");
  EXPECT_EQ(code, 0);
  EXPECT_NE(tm.ReadFile("C:\\saved settings.xml"), "<missing>");

  platform::DevModeFields changed = original.Fields();
  // Flips the orientation whichever way it was and marks the field as set, so the new device mode
  // surely differs, as the following assertion checks.
  changed.orientation =
      changed.orientation == platform::kDmOrientLandscape ? platform::kDmOrientPortrait : platform::kDmOrientLandscape;
  changed.fields |= platform::kDmOrientation;
  SetQueue("Label printer", platform::DevMode::Make(changed, original.DriverExtra()), 9);
  ASSERT_NE(Printer("Label printer")->devMode.bytes, original.bytes);

  EXPECT_EQ(Run("-import -printer \"Label printer\" -path \"C:\\saved settings.xml\""), "");
  EXPECT_EQ(code, 0);
  EXPECT_EQ(Printer("Label printer")->devMode.bytes, original.bytes);
  EXPECT_EQ(Speed("Label printer"), 5u);

  // A file that is not there: the tool's code and its text.
  EXPECT_EQ(Run("-import -printer \"Label printer\" -path C:\\missing.xml").substr(0, 13), "Return Code: ");
  EXPECT_NE(code, 0);
}

TEST_F(InstallCommandTest, InstallerServiceAfterEveryCommand) {
  // After the install the settings tool says the printer needs the service: it is
  // installed. Any later command (also one that does nothing) removes it while it
  // extracts and puts it back in its last step.
  checkExit = 0;
  EXPECT_EQ(Run("-install -model ModelA -name P -port LPT1:"), "");
  ASSERT_NE(Machine().FindService(engine::kInstallerServiceName), nullptr);
  // Both a command that does nothing and an export run /check for printer P and leave the service
  // installed.
  for (const char* args : {"-name x", "-export -printer P -path x"}) {
    SCOPED_TRACE(args);
    toolCalls.clear();
    Run(args);
    EXPECT_NE(Machine().FindService(engine::kInstallerServiceName), nullptr);
    EXPECT_NE(std::find_if(toolCalls.begin(), toolCalls.end(),
                           [](const std::string& c) { return c.find("/check /printer \"P\"") != std::string::npos; }),
              toolCalls.end());
  }
  // When the tool says no, the service stays away.
  checkExit = 1;
  Run("-name x");
  EXPECT_EQ(Machine().FindService(engine::kInstallerServiceName), nullptr);
}

}  // namespace
}  // namespace velmora::app
