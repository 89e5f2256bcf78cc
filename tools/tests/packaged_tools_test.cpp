// The packaged tools as the simulated machine runs them, and their command lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "devcon/devcon.h"
#include "installer_service/installer_service.h"
#include "packaged_tools.h"
#include "platform/errors.h"
#include "platform/sim/machine.h"
#include "zivovod/zivovod.h"

namespace {

using velmora::platform::ProcessOutcome;
namespace tools = velmora::tools;

class CaptureOutput final : public tools::ToolOutput {
 public:
  void Write(std::string_view text) override { text_ += text; }
  std::string text_;
};

std::string TempRoot(const char* name) {
  return (std::filesystem::temp_directory_path() / (std::string("velmora-tools-") + name)).string();
}

TEST(PackagedTools, EveryToolRunsOnTheMachineAndRefusesUnknownCommands) {
  velmora::sim::Machine machine(TempRoot("run"));
  tools::RegisterPackagedTools(machine);
  velmora::platform::Platform ports = machine.Ports();
  struct Case {
    std::string commandLine;
    bool ran;
    uint32_t exitCode;
  } cases[] = {
      {"devcon32.exe /r update \"C:\\x\\Velmora0.inf\" \"USBPRINT\\VelmoraVL-420DE176\"", true, 3},
      {"devcon64.exe rescan", true, 3},
      {"devconARM64.exe /r remove \"USBPRINT\\VelmoraVL-420DE176\"", true, 3},
      {"devconXP32.exe", true, 3},
      {"ZivoVODx86.exe /check /printer VL-420D", true, 3},
      {"ZivoVODx64.exe /export /printer \"VL-420D\" /path \"C:\\s.xml\"", true, 3},
      {"ZivoVODarm64.exe /import /printer \"VL-420D\" /path \"C:\\s.xml\" /peruser", true, 3},
      {"DrvInstallerSvc.exe", true, 3},
      {"DRVINSTALLERSVC install", true, 3},  // any letter case, ".exe" added
      {"devcon.exe update", false, 0},       // not one of the packaged names
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commandLine);
    ProcessOutcome outcome = ports.processes->RunHiddenAndWait(c.commandLine, nullptr);
    EXPECT_EQ(outcome.ran, c.ran);
    if (c.ran) {
      EXPECT_EQ(outcome.exitCode, c.exitCode);
    } else {
      EXPECT_EQ(outcome.error, velmora::platform::kErrorFileNotFound);
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(TempRoot("run"), ec);
}

TEST(PackagedTools, UnknownCommandsAreNamedInTheOutput) {
  struct Case {
    uint32_t (*main)(const std::vector<std::string>&, tools::ToolOutput&);
    std::vector<std::string> args;
    std::string expected;
  } cases[] = {
      {&tools::DevconMain, {"/r", "update", "a.inf", "id"}, "devcon: unknown command \"update\"."},
      {&tools::DevconMain, {"/R"}, "devcon: no command given."},
      {&tools::ZivoVodMain, {"/check", "/printer", "P"}, "ZivoVOD: unknown command \"/check\"."},
      {&tools::ZivoVodMain, {}, "ZivoVOD: no command given."},
      {&tools::InstallerServiceConsoleMain, {"start"}, "DrvInstallerSvc: unknown command \"start\"."},
      {&tools::InstallerServiceConsoleMain, {}, "runs as the service \"VelmoraPrinterInstaller\""},
  };
  for (const Case& c : cases) {
    CaptureOutput out;
    EXPECT_EQ(c.main(c.args, out), tools::kExitWrongUsage);
    EXPECT_NE(out.text_.find(c.expected), std::string::npos) << out.text_;
  }
}

}  // namespace
