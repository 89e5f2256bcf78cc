// The removal's steps on simulated machines where the command-line tests cannot reach
// them: the device installer's remove command line and its exit codes, the driver's
// four attempts and its driver-store package, the update of a printer's driver, and
// HResultName.
#include <gtest/gtest.h>

#include "engine/installer_service.h"
#include "engine/removal.h"
#include "engine/thread_operation.h"
#include "engine_fixture.h"

namespace velmora::engine::testing {
namespace {

using platform::Current;

class RemovalTest : public EngineTest {
 protected:
  RemovalTest() {
    Write(work + "Drivers\\devcon64.exe", "tool");
    tm.machine().RegisterTool("devcon64.exe", [this](const sim::ToolCall& call, sim::Machine&) -> uint32_t {
      calls.push_back(call.commandLine);
      if (exits.empty()) return 0;
      uint32_t code = exits.front();
      exits.erase(exits.begin());
      return code;
    });
  }

  // A driver of the machine's environment, optionally from a driver-store package.
  void AddDriver(const std::string& name, const std::string& infPath = "") {
    auto lock = tm.machine().Lock();
    sim::SimDriver d;
    d.info.name = name;
    d.info.environment = "Windows x64";
    d.info.version = 3;
    d.info.infPath = infPath;
    Machine().spooler.drivers.push_back(d);
  }
  void AddPrinter(const std::string& name, const std::string& driver) {
    platform::PrinterInfo2 info;
    info.printerName = name;
    info.driverName = driver;
    info.portName = "LPT1:";
    info.printProcessor = "winprint";
    info.datatype = "RAW";
    platform::PrinterHandle h = 0;
    ASSERT_EQ(Current().spooler->AddPrinter(info, h), platform::kOk);
    Current().spooler->ClosePrinter(h);
  }

  std::vector<std::string> calls;
  std::vector<uint32_t> exits;
};

TEST_F(RemovalTest, RemoveDeviceNodeRunsTheToolOnceMoreOnlyAfterAFailure) {
  const struct {
    const char* what;
    std::vector<uint32_t> exits;
    bool answer;
    size_t runs;
    bool restartLine;
  } cases[] = {
      {"removed", {0}, true, 1, false},
      {"removed, restart needed", {1}, true, 1, true},
      {"failed, then removed", {2, 0}, true, 2, false},
      {"failed, then removed with a restart", {3, 1}, true, 2, false},
      {"failed twice", {2, 2}, false, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    calls.clear();
    lines.clear();
    exits = c.exits;
    EXPECT_EQ(RemoveDeviceNode("USBPRINT\\ACMEMODELA\\7&1A&0&USB001"), c.answer);
    ASSERT_EQ(calls.size(), c.runs);
    // The arguments follow the tool's quoted path without a blank.
    EXPECT_EQ(calls[0], "\"" + work + "Drivers\\devcon64.exe\"/r remove \"@USBPRINT\\ACMEMODELA\\7&1A&0&USB001\"");
    const std::vector<Line> restart{{base::kColorFailure, "You need to restart the system to complete the deletion"}};
    EXPECT_EQ(lines == restart, c.restartLine);
  }
}

TEST_F(RemovalTest, DeleteDriversTriesFourTimesAndLeavesAPackageInUseSilently) {
  const std::string store = "C:\\Windows\\System32\\DriverStore\\FileRepository\\acme0.inf_amd64_1\\acme0.inf";
  AddDriver("ModelA", store);
  AddDriver("ModelB", store);
  AddDriver("ModelC");
  {
    auto lock = tm.machine().Lock();
    Machine().spooler.packages.push_back({store, {"ModelA", "ModelB"}, {}});
  }
  AddPrinter("Busy", "ModelC");
  state.driversToDelete = {"NotInstalled", "ModelA", "ModelC"};
  DeleteDrivers(state);
  // The driver not installed: nothing. ModelA: deleted, its package still holds ModelB
  // (in use: no line). ModelC: a printer uses it; after the spooler restart the three
  // more attempts fail too.
  std::vector<std::string> texts = Texts();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.front(), "删除打印机驱动: ModelA. 成功.");
  EXPECT_EQ(texts.back(), "删除打印机驱动: ModelC 失败. 错误码: 3001. 错误描述: " + Current().system->ErrorText(3001) + ".");
  EXPECT_FALSE(FindInstalledDriver(6, "ModelA"));
  EXPECT_TRUE(FindInstalledDriver(6, "ModelC"));
  auto lock = tm.machine().Lock();
  EXPECT_NE(Machine().spooler.FindPackage(store), nullptr);
  // The last driver of a package takes it with it.
  lines.clear();
  state.driversToDelete = {"ModelB"};
  DeleteDrivers(state);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"删除打印机驱动: ModelB. 成功.", "删除驱动程序包: ModelB. 成功."}));
  EXPECT_EQ(Machine().spooler.FindPackage(store), nullptr);
}

TEST_F(RemovalTest, UpdateDriversWritesTheDriverAgainOrSaysWhyNot) {
  AddDriver("ModelA");
  AddDriver("Foreign");
  AddPrinter("Label", "ModelA");
  AddPrinter("Stranger", "Foreign");
  state.printersToUpdate = {"Missing", "Stranger", "Label"};
  UpdateDrivers(state);
  std::vector<std::string> texts = Texts();
  ASSERT_GE(texts.size(), 3u);
  EXPECT_EQ(texts[0], "升级打印机驱动: Missing. 失败. 错误码: 1801. 错误描述: " + Current().system->ErrorText(1801) + ".");
  EXPECT_EQ(texts[1], "升级打印机驱动: Stranger. 失败. 错误描述: 对应的驱动包不存在.");
  EXPECT_EQ(texts.back(), "升级打印机驱动成功: Label. ");
  // The queue keeps its port and driver name; the driver now has the package's files.
  std::optional<platform::DriverInfo> driver = FindInstalledDriver(6, "ModelA");
  ASSERT_TRUE(driver);
  EXPECT_NE(driver->driverPath.find("AcmeUNI.dll"), std::string::npos);
}

TEST_F(RemovalTest, HResultNames) {
  const struct {
    uint32_t value;
    std::string name;
  } cases[] = {
      {0x0, "0x0 - S_OK"},
      {0x1, "0x1 - S_FALSE"},
      {0x8000000A, "0x8000000a - E_PENDING"},
      {0x80004005, "0x80004005 - E_FAIL"},
      {0x8000FFFF, "0x8000ffff - E_UNEXPECTED"},
      {0x80070005, "0x80070005 - E_ACCESSDENIED"},
      {0x80070057, "0x80070057 - E_INVALIDARG"},
      {0x80070BC7, "0x80070bc7 : " + Current().system->ErrorText(0x80070BC7)},
  };
  for (const auto& c : cases) EXPECT_EQ(HResultName(platform::HResult{c.value}), c.name);
}

}  // namespace
}  // namespace velmora::engine::testing

namespace velmora::engine::testing {
namespace {

TEST_F(RemovalTest, InDebugModeTheDeleteOperationShowsWhatIsLeft) {
  // A driver still used by another printer cannot go; the audit says so in black after
  // the operation's own lines, and only in debug mode.
  AddDriver("ModelA");
  AddPrinter("Label", "ModelA");
  AddPrinter("Second", "ModelA");
  AddPrinter("Third", "ModelA");
  for (int debug : {0, 1}) {
    SCOPED_TRACE(debug);
    base::TheSwitches().debugMode = debug;
    lines.clear();
    state.SetupMode = kSetupDelete;
    state.printersToDelete = {debug ? "Second" : "Label"};
    state.driversToDelete = {"ModelA"};
    CThreadOperation worker(state, nullptr);
    worker.Start();
    worker.Wait();
    const Line audit{base::kColorInfo, "Left behind: driver ModelA (in use by printer Third)"};
    EXPECT_EQ(std::count(lines.begin(), lines.end(), audit), debug);
  }
  base::TheSwitches().debugMode = 0;
}

}  // namespace
}  // namespace velmora::engine::testing
