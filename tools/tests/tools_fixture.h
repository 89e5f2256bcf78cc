// A simulated machine with the packaged tools registered and an extracted package in
// C:\Work\Drivers: the eight tools, and the driver set "Acme" with one INF of two
// models (AcmeLabel with a language monitor, AcmeReceipt) and their files.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "packaged_tools.h"
#include "platform/errors.h"
#include "platform/platform.h"
#include "platform/sim/machine_state.h"
#include "support/test_machine.h"
#include "tool_support/tool_output.h"

namespace velmora::tools::testing {

using platform::Current;

// The drivers folder ends in a backslash so that a tool name or "Acme\..." can be appended
// directly; the eight tools are written here and look beside themselves for the package.
inline constexpr const char* kDrivers = "C:\\Work\\Drivers\\";
// Named by the F\F0.inf numbering that PackageModels::Load expects, with F = "Acme".
inline constexpr const char* kInf = "C:\\Work\\Drivers\\Acme\\Acme0.inf";
// Hardware ids that the INF's models lines list after the install section name.
inline constexpr const char* kLabelId = "USBPRINT\\AcmeAcmeLabel1A2B";
inline constexpr const char* kReceiptId = "USBPRINT\\AcmeAcmeReceipt3C4D";

// The amd64 models section lists both models (AcmeLabel with a quoted key), while the x86 section
// lists only AcmeLabel; the [Manufacturer] line names both decorations.
inline std::string AcmeInf() {
  return "; Acme0.inf\r\n"
         "[Version]\r\nSignature=\"$Windows NT$\"\r\nClass=Printer\r\nProvider=%Provider%\r\n"
         "DriverVer=06/15/2024,1.2.3.40\r\nCatalogFile=Acme0.cat\r\n\r\n"
         "[Manufacturer]\r\nAcme=Acme,NTamd64,NTx86\r\n\r\n"
         "[Acme.NTamd64]\r\n\"AcmeLabel\"=Install_AcmeLabel," + std::string(kLabelId) + "\r\n"
         "AcmeReceipt=Install_AcmeReceipt," + kReceiptId + "\r\n\r\n"
         "[Acme.NTx86]\r\nAcmeLabel=Install_AcmeLabel," + kLabelId + "\r\n\r\n"
         "[Install_AcmeLabel]\r\nCopyFiles=AcmeDriverFiles,AcmeMonitorFiles,@AcmeLabel.dat\r\n"
         "DataFile=AcmeLabel.dat\r\nDriverFile=AcmeUNI.dll\r\nConfigFile=AcmeUI.dll\r\nDefaultDataType=RAW\r\n"
         "LanguageMonitor=%Monitor%\r\n\r\n"
         "[Install_AcmeReceipt]\r\nCopyFiles=AcmeDriverFiles,@AcmeReceipt.dat\r\nDataFile=AcmeReceipt.dat\r\n"
         "DriverFile=AcmeUNI.dll\r\nConfigFile=AcmeUI.dll\r\n\r\n"
         "[DestinationDirs]\r\nDefaultDestDir=66000\r\nAcmeMonitorFiles=66002\r\n\r\n"
         "[AcmeDriverFiles]\r\nAcmeUNI.dll\r\nAcmeUI.dll\r\n\r\n"
         "[AcmeMonitorFiles]\r\nAcmeLM.dll,,,0x00000020\r\n\r\n"
         "[SourceDisksNames]\r\n1=%Disk%,,,\r\n\r\n"
         "[SourceDisksFiles.amd64]\r\nAcmeUNI.dll=1,amd64\r\nAcmeUI.dll=1,amd64\r\nAcmeLM.dll=1,amd64\r\n"
         "AcmeLabel.dat=1,Acme0\r\nAcmeReceipt.dat=1,Acme0\r\n\r\n"
         "[Strings]\r\nProvider=\"Acme Printing\"\r\nDisk=\"Acme driver files\"\r\n"
         "Monitor=\"Acme Language Monitor,AcmeLM.dll\"\r\n";
}

class ToolsTest : public ::testing::Test {
 protected:
  // Each test gets a fresh TestMachine. The tool files hold the text "tool", and each package file
  // holds its own relative path as content.
  ToolsTest() {
    RegisterPackagedTools(tm.machine());
    for (const char* tool : {"devcon32.exe", "devcon64.exe", "devconARM64.exe", "devconXP32.exe", "ZivoVODx86.exe",
                             "ZivoVODx64.exe", "ZivoVODarm64.exe", "DrvInstallerSvc.exe"})
      Write(std::string(kDrivers) + tool, "tool");
    Write(kInf, AcmeInf());
    for (const char* file : {"amd64\\AcmeUNI.dll", "amd64\\AcmeUI.dll", "amd64\\AcmeLM.dll", "Acme0\\AcmeLabel.dat",
                             "Acme0\\AcmeReceipt.dat"})
      Write(std::string(kDrivers) + "Acme\\" + file, file);
  }

  // Replaces the machine by a scenario document (the drives stay).
  void Load(const std::string& xml) {
    std::string error;
    // On failure the ASSERT returns only from Load, and the message carries the scenario's parse
    // error.
    ASSERT_TRUE(tm.machine().LoadScenarioText(xml, error)) << error;
    tm.Install();
  }

  void Write(const std::string& path, const std::string& content) {
    // Creates the parent folders first, so that files can go into folders that do not exist yet.
    Current().files->CreateFolderTree(path.substr(0, path.find_last_of('\\')));
    ASSERT_EQ(platform::WriteWholeFile(*Current().files, path, content.data(), content.size()), platform::kOk) << path;
  }

  // Runs a command line as a child process: its exit code (the output in `output`).
  uint32_t Run(const std::string& commandLine) {
    uint32_t error = 0;
    // The pipe is created before the run so that the child writes into it. `error` is not
    // inspected.
    std::unique_ptr<platform::OutputPipe> pipe = Current().processes->CreateOutputPipe(error);
    platform::ProcessOutcome outcome = Current().processes->RunHiddenAndWait(commandLine, pipe.get());
    // The write end is closed once the child has finished, so the read loop ends when the buffered
    // output is drained.
    pipe->CloseWriteEnd();
    output.clear();
    uint8_t buffer[512];
    while (size_t n = pipe->Read(buffer)) output.append(reinterpret_cast<char*>(buffer), n);
    // EXPECT rather than ASSERT, so the exit code is still returned to the caller's own check.
    EXPECT_TRUE(outcome.ran) << commandLine << ": error " << outcome.error;
    return outcome.exitCode;
  }

  // Level 2 information. Returns nullopt if the open or the GetPrinter fails, and the handle is
  // closed before the result is checked.
  std::optional<platform::PrinterInfo2> Printer(const std::string& name) {
    platform::PrinterHandle h = 0;
    if (Current().spooler->OpenPrinter(name, platform::kPrinterAccessUse, 0, h) != platform::kOk) return std::nullopt;
    platform::PrinterInfo info;
    uint32_t rc = Current().spooler->GetPrinter(h, 2, info);
    Current().spooler->ClosePrinter(h);
    if (rc != platform::kOk) return std::nullopt;
    // std::get throws if the spooler filled a different alternative than PrinterInfo2.
    return std::get<platform::PrinterInfo2>(info);
  }

  std::vector<std::string> PrinterNames() {
    std::vector<platform::PrinterInfo2> printers;
    Current().spooler->EnumLocalPrinters(printers);
    std::vector<std::string> names;
    // Each entry is name and port joined by "@", e.g. "Receipt@LPT1:".
    for (const auto& p : printers) names.push_back(p.printerName + "@" + p.portName);
    return names;
  }

  // A printer-data value as text ("" when missing).
  std::string PnPData(const std::string& printer, const std::string& value) {
    platform::PrinterHandle h = 0;
    if (Current().spooler->OpenPrinter(printer, platform::kPrinterAccessUse, 0, h) != platform::kOk) return "";
    platform::RegValue v;
    std::string text;
    // If the value is missing or not text, `text` stays empty.
    if (Current().spooler->GetPrinterDataEx(h, "PnPData", value, v) == platform::kOk) v.AsString(text);
    Current().spooler->ClosePrinter(h);
    return text;
  }

  // Direct access to the simulated state. Tests take tm.machine().Lock() before changing it.
  sim::MachineState& State() { return tm.machine().State(); }

  velmora::testing::TestMachine tm;
  // Replaced on each Run: the last child's output only.
  std::string output;
};

}  // namespace velmora::tools::testing
