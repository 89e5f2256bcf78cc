// The operation worker on simulated machines: the install dispatch by port kind and
// system, the delete operation's own clean-up (unused ports, spooler restart, device
// re-scan), the success flag, the installer service step and the close of the owner.
#include <gtest/gtest.h>

#include <atomic>

#include "engine/installer_service.h"
#include "base/connection_kinds.h"
#include "engine/ports.h"
#include "engine/thread_operation.h"
#include "engine_fixture.h"

namespace velmora::engine::testing {
namespace {

using platform::Current;

bool PrinterExists(const std::string& name) {
  platform::PrinterHandle h = 0;
  if (Current().spooler->OpenPrinter(name, platform::kPrinterAccessUse, 0, h) != platform::kOk) return false;
  Current().spooler->ClosePrinter(h);
  return true;
}

class OperationTest : public EngineTest {
 protected:
  OperationTest() {
    for (const char* tool : {"devcon32.exe", "devcon64.exe", "ZivoVODx64.exe", "DrvInstallerSvc.exe"})
      Write(work + "Drivers\\" + tool, "tool");
    tm.machine().RegisterTool("devcon64.exe", [this](const sim::ToolCall& call, sim::Machine&) {
      devconCalls.push_back(call.args);
      return devconExit;
    });
    tm.machine().RegisterTool("ZivoVODx64.exe", [this](const sim::ToolCall& call, sim::Machine&) {
      checkCalls.push_back(call.args);
      return checkExit;
    });
  }
  ~OperationTest() override { SetRemovalSteps({}); }

  // Runs the operation on its worker thread and waits; true when the owner was closed.
  bool RunOperation() {
    std::atomic<int> closed{0};
    CThreadOperation worker(state, [&] { ++closed; });
    worker.Start();
    worker.Wait();
    return closed == 1;
  }

  void SignCatalogues() {
    Machine().signatures.push_back({work + "Drivers\\Acme\\Acme0.cat", "Microsoft Windows Hardware Compatibility Publisher", 0});
  }

  std::vector<std::vector<std::string>> devconCalls;
  uint32_t devconExit = 0;
  std::vector<std::vector<std::string>> checkCalls;
  uint32_t checkExit = 1;
};

TEST_F(OperationTest, InstallRoutes) {
  // The device installer is taken only for USB and the Bluetooth adapter, on a system
  // newer than 6.x, with signed catalogues and packages allowed.
  const struct {
    const char* what;
    int32_t portKind;
    uint32_t major;
    bool signedCatalogues;
    int noPackage;
    bool deviceInstaller;
  } cases[] = {
      {"USB on Windows 10, signed", base::kPortUsb, 10, true, 0, true},
      {"Bluetooth adapter on Windows 10, signed", base::kPortBluetoothAdapter, 10, true, 0, true},
      {"USB on Windows 8.1, signed", base::kPortUsb, 6, true, 0, false},
      {"USB on Windows 10, unsigned", base::kPortUsb, 10, false, 0, false},
      {"USB on Windows 10, signed, no packages", base::kPortUsb, 10, true, 1, false},
      {"custom port on Windows 10, signed", base::kPortCustom, 10, true, 0, false},
      {"parallel port on Windows 10, signed", base::kPortParallelSerial, 10, true, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tm.machine().State() = sim::MachineState::Clean();
    WriteDriverSet();
    for (const char* tool : {"devcon64.exe", "ZivoVODx64.exe"}) Write(work + "Drivers\\" + tool, "tool");
    Machine().os.version.major = c.major;
    if (c.signedCatalogues) SignCatalogues();
    base::TheSwitches().noPackage = c.noPackage;
    devconCalls.clear();
    Select("ModelA", "Label A", "LPT1:");
    state.SetupMode = kSetupInstall;
    state.SetupPortType = c.portKind;

    EXPECT_TRUE(RunOperation());
    EXPECT_EQ(base::TheSwitches().operationSuccess, 1);
    if (c.deviceInstaller) {
      ASSERT_EQ(devconCalls.size(), 1u);
      EXPECT_EQ(devconCalls[0], (std::vector<std::string>{"/r", "update", work + "Drivers\\Acme\\Acme0.inf",
                                                          "USBPRINT\\AcmeModelA1A2B"}));
      EXPECT_FALSE(PrinterExists("Label A"));
    } else {
      EXPECT_TRUE(devconCalls.empty());
      EXPECT_TRUE(PrinterExists("Label A"));
      // The model name field now holds the printer name.
      EXPECT_EQ(state.selection.modelName, "Label A");
    }
  }
}

TEST_F(OperationTest, QueueCarriesTheDescriptionOfTheDriverAndQueueRoute) {
  Select("ModelA", "Label A", "LPT1:");
  state.SetupPortType = base::kPortCustom;
  ASSERT_TRUE(RunOperation());
  platform::PrinterHandle h = 0;
  ASSERT_EQ(Current().spooler->OpenPrinter("Label A", platform::kPrinterAccessUse, 0, h), platform::kOk);
  platform::PrinterInfo info;
  ASSERT_EQ(Current().spooler->GetPrinter(h, 2, info), platform::kOk);
  Current().spooler->ClosePrinter(h);
  const auto& p = std::get<platform::PrinterInfo2>(info);
  EXPECT_EQ(p.printerName, "Label A");
  EXPECT_EQ(p.portName, "LPT1:");
  EXPECT_EQ(p.driverName, "ModelA");
  EXPECT_EQ(p.comment, "Label printer A");
  EXPECT_EQ(p.location, "");
  EXPECT_EQ(p.shareName, "");
  EXPECT_EQ(p.printProcessor, "WinPrint");
  EXPECT_EQ(p.datatype, "RAW");
  EXPECT_EQ(p.parameters, "");
  EXPECT_EQ(p.sepFile, "");
  EXPECT_NE(p.attributes & platform::kPrinterAttributeLocal, 0u);
  EXPECT_EQ(p.priority, 0u);
  EXPECT_EQ(p.startTime, 0u);
  EXPECT_EQ(p.untilTime, 0u);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"安装打印机驱动成功: ModelA. ", "添加打印机成功: Label A. "}));
}

TEST_F(OperationTest, FailuresEndTheRouteWithTheFlagAtZero) {
  // A driver that cannot be installed: no queue is attempted.
  Select("ModelA", "Label A", "LPT1:");
  state.selection.modelName = "NotInTheCatalogue";
  state.SetupPortType = base::kPortCustom;
  EXPECT_TRUE(RunOperation());
  EXPECT_EQ(base::TheSwitches().operationSuccess, 0);
  for (const auto& t : Texts()) EXPECT_EQ(t.find("添加打印机"), std::string::npos) << t;

  // A queue on a port that does not exist fails after the driver.
  lines.clear();
  Select("ModelA", "Label A", "NOPORT:");
  EXPECT_TRUE(RunOperation());
  EXPECT_EQ(base::TheSwitches().operationSuccess, 0);
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(text::StartsWith(lines.back().text, "添加打印机: Label A. 失败. 错误码: 1796.")) << lines.back().text;

  // The device installer's answers: each exit code ends in exactly one message.
  SignCatalogues();
  state.SetupPortType = base::kPortUsb;
  const struct {
    uint32_t exit;
    const char* text;
    uint32_t color;
    int success;
  } answers[] = {
      {0, "安装打印机驱动成功: ModelA. ", base::kColorSuccess, 1},
      {1, "安装打印机驱动成功: ModelA. 需要重启系统.", base::kColorSuccess, 1},
      {2, "安装打印机驱动失败: ModelA. 查看日志文件(C:\\Windows\\INF\\setupapi.dev.log)获取详细信息.", base::kColorFailure, 0},
      {3, "安装打印机驱动失败: ModelA. 错误描述: 参数错误", base::kColorFailure, 0},
      {4, "未知错误: ModelA. ", base::kColorFailure, 0},
  };
  for (const auto& a : answers) {
    SCOPED_TRACE(a.exit);
    Select("ModelA", "Label A", "");
    devconExit = a.exit;
    lines.clear();
    EXPECT_TRUE(RunOperation());
    EXPECT_EQ(base::TheSwitches().operationSuccess, a.success);
    EXPECT_EQ(lines, (std::vector<Line>{{a.color, a.text}}));
  }
}

TEST_F(OperationTest, DeleteCleansUpPortsRestartsTheSpoolerAndRescans) {
  // Two printers on the same network port and one on a USB port are "deleted" by the
  // removal steps; a remaining printer still uses NetShared.
  for (const char* port : {"NetShared", "NetOwn"}) {
    Select("ModelA", "x", port);
    state.selection.ipAddress = "192.168.1.80";
    ASSERT_TRUE(AddTcpIpPort(state));
  }
  Select("ModelA", "Keeper", "NetShared");
  state.SetupPortType = base::kPortCustom;
  ASSERT_TRUE(RunOperation());
  RemovalSteps steps;
  steps.DeletePrinters = [](OperationState&, std::vector<std::string>& ports) {
    ports = {"NetShared", "NETOWN", "netshared", "LPT1:"};
  };
  SetRemovalSteps(steps);

  base::TheSwitches().debugMode = 1;
  lines.clear();
  devconCalls.clear();
  state.SetupMode = kSetupDelete;
  EXPECT_TRUE(RunOperation());
  EXPECT_EQ(base::TheSwitches().operationSuccess, 0);
  std::vector<platform::PortInfo2> ports;
  Current().spooler->EnumPorts(ports);
  auto has = [&](const std::string& n) {
    return std::any_of(ports.begin(), ports.end(), [&](const auto& p) { return p.portName == n; });
  };
  EXPECT_TRUE(has("NetShared"));
  EXPECT_FALSE(has("NetOwn"));
  EXPECT_TRUE(has("LPT1:"));
  std::vector<std::string> texts = Texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "StopService Spooler OK"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "StartService Spooler OK."), texts.end());
  EXPECT_EQ(devconCalls, (std::vector<std::vector<std::string>>{{"rescan"}}));
}

TEST_F(OperationTest, OtherModesTouchOnlyTheInstallerServiceAndTheOwner) {
  // Empty lists still restart and re-scan; update without its steps and an unknown mode
  // do nothing but the service steps and the close; none sets the flag.
  for (int32_t mode : {int32_t{kSetupDelete}, int32_t{kSetupUpdate}, int32_t{7}, int32_t{-1}}) {
    SCOPED_TRACE(mode);
    devconCalls.clear();
    base::TheSwitches().operationSuccess = 1;
    state.SetupMode = mode;
    EXPECT_TRUE(RunOperation());
    EXPECT_EQ(base::TheSwitches().operationSuccess, 0);
    EXPECT_EQ(devconCalls.size(), mode == kSetupDelete ? 1u : 0u);
  }
}

TEST_F(OperationTest, InstallerServiceAfterTheOperation) {
  // A printer of ours (unsigned configuration DLL) for which the settings tool says 0:
  // the service is installed after the operation and runs the packaged program.
  checkExit = 0;
  Select("ModelA", "Label \"A\"", "LPT1:");
  state.SetupPortType = base::kPortCustom;
  ASSERT_TRUE(RunOperation());
  ASSERT_EQ(checkCalls.size(), 1u);
  EXPECT_EQ(checkCalls[0], (std::vector<std::string>{"/check", "/printer", "Label \"A\""}));
  const sim::SimService* service = Machine().FindService(kInstallerServiceName);
  ASSERT_NE(service, nullptr);
  EXPECT_EQ(service->binaryPath, "\"" + work + "Drivers\\DrvInstallerSvc.exe\"");

  // The next operation removes it first; on Windows 8.1 it is not installed again and
  // no check runs.
  checkCalls.clear();
  Machine().os.version.major = 6;
  state.SetupMode = kSetupUpdate;
  ASSERT_TRUE(RunOperation());
  EXPECT_EQ(Machine().FindService(kInstallerServiceName), nullptr);
  EXPECT_TRUE(checkCalls.empty());

  // A driver whose configuration DLL is signed by Microsoft needs no check.
  Machine().os.version.major = 10;
  std::optional<platform::DriverInfo> driver = FindInstalledDriver(2, "ModelA");
  ASSERT_TRUE(driver);
  Machine().signatures.push_back({driver->configFile, "Microsoft Windows", 0});
  ASSERT_TRUE(RunOperation());
  EXPECT_TRUE(checkCalls.empty());
  EXPECT_EQ(Machine().FindService(kInstallerServiceName), nullptr);
}

}  // namespace
}  // namespace velmora::engine::testing
