// The settings tool on simulated machines, run as the installer runs it: /check for the
// installer service, and the settings of a printer exported and imported again.
#include "common/cmdline.h"
#include "tools_fixture.h"
#include "zivovod/settings_file.h"
#include "zivovod/zivovod.h"

namespace velmora::tools::testing {
namespace {

// The tool's path in quotes, the start of every command line built by Args.
constexpr const char* kTool = "\"C:\\Work\\Drivers\\ZivoVODx64.exe\"";
// Contains a space, so it must be quoted to stay one argument.
constexpr const char* kFile = "C:\\Work\\label settings.xml";

// Queues of the package's models and of another driver, on USB and other ports.
constexpr const char* kPrinters = R"(<machine>
  <spooler>
    <ports>
      <port name="USB001" monitor="USB Monitor"/>
      <port name="USB002" monitor="USB Monitor"/>
    </ports>
    <drivers><driver name="AcmeLabel"/><driver name="AcmeReceipt"/><driver name="Generic Text"/></drivers>
    <printers>
      <printer name="Label &quot;one&quot;" port="USB001" driver="AcmeLabel"/>
      <printer name="Receipt" port="LPT1:" driver="AcmeReceipt"/>
      <printer name="Pooled" port="LPT2:,USB002" driver="acmereceipt"/>
      <printer name="Text" port="USB002" driver="Generic Text"/>
    </printers>
  </spooler>
</machine>)";

// Builds e.g. kTool + " /export /printer " + QuoteAlways(printer) + " /path " + QuoteAlways(path),
// plus " /peruser". Quoting keeps names with embedded quotes and paths with spaces as single
// arguments.
std::string Args(const std::string& command, const std::string& printer, const std::string& path = "",
                 bool perUser = false) {
  std::string line = std::string(kTool) + " " + command + " /printer " + cmdline::QuoteAlways(printer);
  if (!path.empty()) line += " /path " + cmdline::QuoteAlways(path);
  if (perUser) line += " /peruser";
  return line;
}

class ZivoVodTest : public ToolsTest {
 protected:
  // Replaces the spooler state with kPrinters. The drives stay, so the tools and the Acme INF
  // written by ToolsTest remain.
  ZivoVodTest() { Load(kPrinters); }

  // Opens a printer (closed at the end of the test).
  platform::PrinterHandle Open(const std::string& name, uint32_t access = platform::kPrinterAllAccess) {
    platform::PrinterHandle h = 0;
    EXPECT_EQ(Current().spooler->OpenPrinter(name, access, 0, h), platform::kOk);
    // Every opened handle is kept, so the helpers can open inline and the destructor closes them
    // all.
    handles.push_back(h);
    return h;
  }
  ~ZivoVodTest() override {
    for (platform::PrinterHandle h : handles) Current().spooler->ClosePrinter(h);
  }

  // Dereferences the optional: the printer must exist.
  platform::DevMode Global(const std::string& name) { return Printer(name)->devMode; }
  platform::DevMode User(const std::string& name) {
    platform::PrinterInfo info;
    // Level 9 is the current user's own device mode. Its handle needs only use access.
    EXPECT_EQ(Current().spooler->GetPrinter(Open(name, platform::kPrinterAccessUse), 9, info), platform::kOk);
    return std::get<platform::PrinterInfo9>(info).devMode;
  }
  // A device mode like `from` turned to landscape with `copies` copies.
  static platform::DevMode Changed(const platform::DevMode& from, int16_t copies) {
    // The mask bits are set alongside the values so the two changed fields count; DriverExtra
    // keeps the driver's private part unchanged.
    platform::DevModeFields f = from.Fields();
    f.orientation = platform::kDmOrientLandscape;
    f.copies = copies;
    f.fields |= platform::kDmOrientation | platform::kDmCopies;
    return platform::DevMode::Make(f, from.DriverExtra());
  }
  void SetGlobal(const std::string& name, const platform::DevMode& devMode) {
    platform::PrinterInfo2 info = *Printer(name);
    info.devMode = devMode;
    info.securityDescriptor.clear();
    ASSERT_EQ(Current().spooler->SetPrinter(Open(name), info), platform::kOk);
  }
  void SetUser(const std::string& name, const platform::DevMode& devMode) {
    platform::PrinterInfo9 info;
    info.devMode = devMode;
    ASSERT_EQ(Current().spooler->SetPrinter(Open(name), info), platform::kOk);
  }
  void SetData(const std::string& name, const std::string& value, const platform::RegValue& data) {
    // Values go under kPrinterDriverDataKey, the key whose values the export is checked to carry.
    ASSERT_EQ(Current().spooler->SetPrinterDataEx(Open(name), kPrinterDriverDataKey, value, data), platform::kOk);
  }
  uint32_t Data(const std::string& name, const std::string& value) {
    platform::RegValue data;
    uint32_t v = 0;
    EXPECT_EQ(Current().spooler->GetPrinterDataEx(Open(name), kPrinterDriverDataKey, value, data), platform::kOk);
    // Fails the test unless the stored value is a DWORD.
    EXPECT_TRUE(data.AsDword(v));
    return v;
  }
  SettingsFile ReadBack(const std::string& path) {
    // Parses the file exactly as the tool wrote it; a parse failure fails the test with the
    // reader's error.
    std::string bytes = tm.ReadFile(path);
    SettingsFile settings;
    std::string error;
    EXPECT_TRUE(ReadSettingsFile(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), settings, error))
        << error;
    return settings;
  }

  std::vector<platform::PrinterHandle> handles;
};

// Exit code OK needs both a package model as driver and at least one USB port. "Pooled" names the
// driver "acmereceipt", which matches because driver names compare ignoring case.
TEST_F(ZivoVodTest, CheckAnswersZeroExactlyForAPrinterOfThePackageOnAUsbPort) {
  // A copy of the tool with no Acme folder beside it, so its package has no models.
  Write("C:\\Elsewhere\\ZivoVODx86.exe", "tool");
  const struct {
    std::string commandLine;
    uint32_t exitCode;
  } cases[] = {
      {Args("/check", "Label \"one\""), kZivoExitOk},
      {Args("/check", "Pooled"), kZivoExitOk},              // one of its ports is USB; the driver in any case
      {Args("/check", "Receipt"), kZivoExitNotLookedAfter},  // ours, on LPT1:
      {Args("/check", "Text"), kZivoExitNotLookedAfter},     // on USB, not ours
      {Args("/check", "Missing"), kZivoExitOpenPrinter},
      // Beside a copy of the tool with no driver set, nothing is ours.
      {"C:\\Elsewhere\\ZivoVODx86.exe -CHECK -Printer \"Label \\\"one\\\"\"", kZivoExitNotLookedAfter},
  };
  for (const auto& c : cases) {
    // Labels each failing expectation with the command line that produced it.
    SCOPED_TRACE(c.commandLine);
    EXPECT_EQ(Run(c.commandLine), c.exitCode) << output;
  }
}

TEST_F(ZivoVodTest, ImportAfterExportRestoresTheDeviceModeAndTheDriverData) {
  const std::string name = "Label \"one\"";
  // Speed is written before Media; the export lists Media second.
  SetData(name, "Speed", platform::RegValue::Dword(5));
  // The text holds XML-special characters and quotes, so the round trip covers their escaping in
  // the settings file.
  SetData(name, "Media", platform::RegValue::String("gap <&> \"marks\""));
  const platform::DevMode original = Global(name);
  ASSERT_TRUE(original.Valid());

  ASSERT_EQ(Run(Args("/export", name, kFile)), kZivoExitOk) << output;
  SettingsFile file = ReadBack(kFile);
  EXPECT_EQ(file.driver, "AcmeLabel");
  EXPECT_EQ(file.printer, name);
  EXPECT_EQ(file.devMode.bytes, original.bytes);
  ASSERT_EQ(file.driverData.size(), 2u);
  EXPECT_EQ(file.driverData[1].name, "Media");

  SetGlobal(name, Changed(original, 7));
  SetData(name, "Speed", platform::RegValue::Dword(9));
  // Confirms the change took effect; otherwise an import that did nothing would pass.
  ASSERT_NE(Global(name).bytes, original.bytes);

  ASSERT_EQ(Run(Args("/import", name, kFile)), kZivoExitOk) << output;
  EXPECT_EQ(Global(name).bytes, original.bytes);
  EXPECT_EQ(Data(name, "Speed"), 5u);
  // An import without /peruser sets no device mode for the user.
  EXPECT_TRUE(User(name).Empty());
}

TEST_F(ZivoVodTest, PerUserSettingsAreTheUsersOwnDeviceMode) {
  const std::string name = "Label \"one\"";
  const platform::DevMode global = Global(name);
  // Without a device mode of their own the user prints with the global one.
  ASSERT_EQ(Run(Args("/export", name, kFile, true)), kZivoExitOk) << output;
  // With no user device mode, the per-user export writes the global one.
  EXPECT_EQ(ReadBack(kFile).devMode.bytes, global.bytes);

  const platform::DevMode mine = Changed(global, 3);
  SetUser(name, mine);
  SetData(name, "Speed", platform::RegValue::Dword(5));
  ASSERT_EQ(Run(Args("/export", name, kFile, true)), kZivoExitOk) << output;
  EXPECT_EQ(ReadBack(kFile).devMode.bytes, mine.bytes);

  SetUser(name, Changed(global, 9));
  SetData(name, "Speed", platform::RegValue::Dword(8));
  ASSERT_EQ(Run(Args("/import", name, kFile, true)), kZivoExitOk) << output;
  EXPECT_EQ(User(name).bytes, mine.bytes);
  EXPECT_EQ(Global(name).bytes, global.bytes);
  // A per-user import writes only the user's device mode. Speed stays 8 rather than going back to
  // the exported 5.
  EXPECT_EQ(Data(name, "Speed"), 8u);  // the printer's data is every user's: left alone
}

TEST_F(ZivoVodTest, FailuresAnswerWithTheirResultCodes) {
  const std::string name = "Label \"one\"";
  ASSERT_EQ(Run(Args("/export", name, kFile)), kZivoExitOk) << output;
  const std::string good = tm.ReadFile(kFile);
  std::string otherDriver = good;
  // 18 is the length of driver="AcmeLabel": 6 for driver, 1 for =, 2 quotes and 9 for AcmeLabel.
  otherDriver.replace(otherDriver.find("driver=\"AcmeLabel\""), 18, "driver=\"AcmeReceipt\"");
  Write("C:\\Work\\other.xml", otherDriver);
  // The first half of a valid file: cut off mid-document.
  Write("C:\\Work\\broken.xml", good.substr(0, good.size() / 2));
  Write("C:\\Work\\version2.xml", "<printerSettings version=\"2\" driver=\"AcmeLabel\"/>");
  // One byte over kSettingsFileMaxBytes, so it is refused before parsing.
  Write("C:\\Work\\large.xml", std::string(kSettingsFileMaxBytes + 1, ' '));
  const struct {
    const char* what;
    std::string commandLine;
    uint32_t exitCode;
  } cases[] = {
      {"export of a missing printer", Args("/export", "Missing", kFile), kZivoExitOpenPrinter},
      {"import into a missing printer", Args("/import", "Missing", kFile), kZivoExitOpenPrinter},
      {"export into a missing folder", Args("/export", name, "C:\\Nowhere\\s.xml"), kZivoExitOpenFile},
      {"import of a missing file", Args("/import", name, "C:\\Work\\missing.xml"), kZivoExitOpenFile},
      {"import of a folder", Args("/import", name, "C:\\Work"), kZivoExitOpenFile},
      {"import of a file too large", Args("/import", name, "C:\\Work\\large.xml"), kZivoExitFileTooLarge},
      {"import of a cut file", Args("/import", name, "C:\\Work\\broken.xml"), kZivoExitParseFile},
      {"import of another version", Args("/import", name, "C:\\Work\\version2.xml"), kZivoExitParseFile},
      {"import of another driver's settings", Args("/import", name, "C:\\Work\\other.xml"), kZivoExitOtherDriver},
      {"no command", std::string(kTool) + " /printer x", kExitWrongUsage},
      {"two commands", Args("/import /export", name, kFile), kExitWrongUsage},
      {"import without a path", Args("/import", name), kExitWrongUsage},
      {"an empty printer name", Args("/export", "", kFile), kExitWrongUsage},
      {"check with a path", Args("/check", name, kFile), kExitWrongUsage},
      {"a value missing at the end", std::string(kTool) + " /check /printer", kExitWrongUsage},
      {"an unknown argument", Args("/export", name, kFile) + " /all", kExitWrongUsage},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Run(c.commandLine), c.exitCode) << output;
  }
}

TEST_F(ZivoVodTest, WithoutTheRightToChangeThePrinterOnlyThePerUserImportWorks) {
  const std::string name = "Label \"one\"";
  ASSERT_EQ(Run(Args("/export", name, kFile)), kZivoExitOk) << output;
  {
    auto lock = tm.machine().Lock();
    // Injects access-denied for the printer failures while the machine is locked. The plain import
    // then fails opening the printer for change, but the per-user import does not.
    State().failures.printers = platform::kErrorAccessDenied;
  }
  EXPECT_EQ(Run(Args("/import", name, kFile)), kZivoExitOpenPrinterToChange) << output;
  EXPECT_EQ(Run(Args("/import", name, kFile, true)), kZivoExitOk) << output;
  // The file was exported from the global device mode, so the user's copy equals it.
  EXPECT_EQ(User(name).bytes, Global(name).bytes);
}

}  // namespace
}  // namespace velmora::tools::testing
