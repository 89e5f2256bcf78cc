// The eight packaged tools as the simulated machine runs them: found by name, run with
// their arguments split by the Windows rules, their output in the capture pipe.
#include "tools_fixture.h"

namespace velmora::tools::testing {
namespace {

TEST_F(ToolsTest, EveryPackagedNameRunsItsToolAndNoOtherNameRuns) {
  const struct {
    std::string commandLine;
    const char* said;  // the tool that answered; "" = not run
  } cases[] = {
      {"\"C:\\Work\\Drivers\\devcon32.exe\"", "devcon: no command given."},
      {"devcon64.exe /R", "devcon: no command given."},
      {"devconARM64.exe scan", "devcon: unknown command \"scan\"."},
      {"devconXP32 rescan \"a b\"", "devcon: rescan takes no arguments."},
      {"ZivoVODx86.exe", "ZivoVOD: no command given."},
      {"ZivoVODx64.exe /check", "ZivoVOD: /check takes /printer <name>"},
      {"zivovodarm64.EXE /export /printer \"a \\\"b\\\"\"", "ZivoVOD: /import and /export need"},
      {"DrvInstallerSvc.exe", "runs as the service \"VelmoraPrinterInstaller\""},
      {"DRVINSTALLERSVC install", "DrvInstallerSvc: unknown command \"install\"."},
      {"devcon.exe update", ""},
      {"C:\\Work\\Elsewhere\\devcon64.exe rescan", ""},  // not on the drives there
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.commandLine);
    uint32_t error = 0;
    std::unique_ptr<platform::OutputPipe> pipe = Current().processes->CreateOutputPipe(error);
    platform::ProcessOutcome outcome = Current().processes->RunHiddenAndWait(c.commandLine, pipe.get());
    pipe->CloseWriteEnd();
    std::string said;
    uint8_t buffer[256];
    while (size_t n = pipe->Read(buffer)) said.append(reinterpret_cast<char*>(buffer), n);
    EXPECT_EQ(outcome.ran, *c.said != 0);
    if (*c.said) {
      EXPECT_EQ(outcome.exitCode, kExitWrongUsage);
      EXPECT_NE(said.find(c.said), std::string::npos) << said;
    } else {
      EXPECT_NE(outcome.error, platform::kOk);
    }
  }
}

TEST_F(ToolsTest, AToolRunsOnTheMachineThatStartsItEvenWhenAnotherIsCurrent) {
  velmora::testing::TestMachine other;  // now the current one
  RegisterPackagedTools(other.machine());
  platform::Platform ours = tm.machine().Ports();
  // Started by our machine, the device installer sees our machine's devices.
  ASSERT_TRUE(other.machine().LoadScenarioText(
      "<machine><devices><device instanceId=\"USBPRINT\\A\\1&amp;USB001\" hardwareId=\"x\"/></devices></machine>", output));
  platform::ProcessOutcome outcome = ours.processes->RunHiddenAndWait(
      "devcon64.exe remove \"@USBPRINT\\A\\1&USB001\"", nullptr);
  EXPECT_EQ(outcome.exitCode, 2u);
  EXPECT_EQ(Current().spooler, other.machine().Ports().spooler);  // put back afterwards
}

}  // namespace
}  // namespace velmora::tools::testing
