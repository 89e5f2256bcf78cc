// Spooler, processes, resources and clock ports.
#include <algorithm>
#include <string>
#include <vector>

#include "common/text.h"
#include "contract_env.h"
#include "platform/errors.h"

namespace velmora::contract {
namespace {

TEST_P(Contract, DriverDirectoriesPerEnvironment) {
  struct Case {
    const char* environment;
    const char* folder;
  };
  // Each environment name is paired with the folder its driver directory must end in.
  for (const Case& c : {Case{"Windows x64", "\\spool\\drivers\\x64"}, Case{"Windows NT x86", "\\spool\\drivers\\w32x86"}}) {
    std::string path;
    ASSERT_EQ(ports().spooler->GetPrinterDriverDirectory(c.environment, path), platform::kOk) << c.environment;
    // The ending is compared without regard to case.
    EXPECT_TRUE(text::EndsWithNoCase(path, c.folder)) << path;
    // ":\" found at index 1 means the path starts with a drive letter, as in C:\.
    EXPECT_EQ(path.find(":\\"), 1u) << path;
  }
  // Preset to a non-empty text; the test checks only the error code for the unknown environment.
  std::string path = "unchanged";
  EXPECT_EQ(ports().spooler->GetPrinterDriverDirectory("Windows Velmora", path), platform::kErrorInvalidEnvironment);
}

TEST_P(Contract, LocalPortsAreListed) {
  std::vector<platform::PortInfo2> ports2;
  ASSERT_EQ(ports().spooler->EnumPorts(ports2), platform::kOk);
  bool lpt1 = false;
  // The placeholder shows in the failure message when no FILE: port is listed.
  std::string fileMonitor = "<no FILE: port>";
  for (const auto& p : ports2) {
    EXPECT_FALSE(p.portName.empty());
    // LPT1: must appear by exact name, colon included.
    if (p.portName == "LPT1:") lpt1 = true;
    if (p.portName == "FILE:") fileMonitor = p.monitorName;
  }
  EXPECT_TRUE(lpt1);
  if (wine() && fileMonitor == "Local Monitor") {
    GTEST_SKIP() << "Wine 8 names the monitor of the local ports \"Local Monitor\" in PORT_INFO_2; Windows "
                    "names it \"Local Port\"";
  }
  EXPECT_EQ(fileMonitor, "Local Port");
}

TEST_P(Contract, LocalPrintersAreListed) {
  std::vector<platform::PrinterInfo2> printers;
  ASSERT_EQ(ports().spooler->EnumLocalPrinters(printers), platform::kOk);
  for (const auto& p : printers) {
    // Every listed printer must carry a name, a driver and a port.
    EXPECT_FALSE(p.printerName.empty());
    EXPECT_FALSE(p.driverName.empty()) << p.printerName;
    EXPECT_FALSE(p.portName.empty()) << p.printerName;
  }
}

// The level-4 list (local printers and connections) holds every local printer by its
// exact name.
TEST_P(Contract, PrinterNamesHoldEveryLocalPrinter) {
  std::vector<platform::PrinterInfo2> printers;
  ASSERT_EQ(ports().spooler->EnumLocalPrinters(printers), platform::kOk);
  std::vector<std::string> names;
  ASSERT_EQ(ports().spooler->EnumPrinterNames(names), platform::kOk);
  // The match is exact, so a printer listed under a name in another case would fail.
  for (const auto& p : printers)
    EXPECT_NE(std::find(names.begin(), names.end(), p.printerName), names.end()) << p.printerName;
}

TEST_P(Contract, AMissingProgramDoesNotRun) {
  platform::ProcessOutcome outcome =
      ports().processes->RunHiddenAndWait("C:\\Windows\\velmora-no-such-program.exe -install", nullptr);
  // A program that is missing is reported as not run, with file-not-found as its error.
  EXPECT_FALSE(outcome.ran);
  EXPECT_EQ(outcome.error, platform::kErrorFileNotFound);
}

TEST_P(Contract, ResourcesOfTheProgram) {
  std::span<const uint8_t> data;
  // Looked up by type name and catalogue id; the data is returned as raw bytes.
  ASSERT_EQ(ports().resources->Find("XML", platform::kResourceCatalogue, data), platform::kOk);
  std::string text(data.begin(), data.end());
  EXPECT_TRUE(text::StartsWith(text, "<?xml")) << text;
  EXPECT_NE(text.find("f\xc3\xbcr Tests\">\xe6\x89\x93"), std::string::npos) << text;  // bytes kept as they are
  // The type name ignores case, as resource type names do.
  ASSERT_EQ(ports().resources->Find("xml", platform::kResourceCatalogue, data), platform::kOk);
  // The lowercase type name yields the same bytes.
  EXPECT_EQ(std::string(data.begin(), data.end()), text);

  // data is preset to a one-byte span, so the empty check below shows Find overwrote it.
  data = std::span<const uint8_t>(reinterpret_cast<const uint8_t*>("x"), 1);
  ASSERT_EQ(ports().resources->Find("ZIPRES", platform::kResourcePackage, data), platform::kOk);
  // The package resource exists and is found, but its data is empty.
  EXPECT_TRUE(data.empty());

  // Type exists but the name does not: name-not-found; a missing type gives type-not-found
  // instead.
  EXPECT_EQ(ports().resources->Find("XML", platform::kResourceProfile, data), platform::kErrorResourceNameNotFound);
  EXPECT_EQ(ports().resources->Find("ZIPRES", platform::kResourceCatalogue, data), platform::kErrorResourceNameNotFound);
  EXPECT_EQ(ports().resources->Find("BITMAP", platform::kResourceCatalogue, data), platform::kErrorResourceTypeNotFound);
}

TEST_P(Contract, ClockAnswers) {
  uint64_t a = ports().clock->TickMs();
  uint64_t b = ports().clock->TickMs();
  // Two readings in a row never go backwards.
  EXPECT_LE(a, b);
  platform::LocalTime t = ports().clock->Now();
  // Each field of the local time must lie within its calendar range.
  EXPECT_GE(t.year, 2000);
  EXPECT_TRUE(t.month >= 1 && t.month <= 12);
  EXPECT_TRUE(t.day >= 1 && t.day <= 31);
  EXPECT_TRUE(t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59 && t.second >= 0 && t.second <= 59);
  EXPECT_TRUE(t.millisecond >= 0 && t.millisecond <= 999);
}

}  // namespace
}  // namespace velmora::contract
