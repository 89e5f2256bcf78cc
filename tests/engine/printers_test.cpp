// Queues on simulated machines: the network route with its port rules, the Bluetooth
// route with scripted Bluetooth steps, the finish (rename, default printer) and the
// finish page's actions.
#include <gtest/gtest.h>

#include "engine/driver_install.h"
#include "engine/ports.h"
#include "engine/printers.h"
#include "engine_fixture.h"

namespace velmora::engine::testing {
namespace {

using platform::Current;

std::optional<platform::PrinterInfo2> Printer(const std::string& name) {
  platform::PrinterHandle h = 0;
  if (Current().spooler->OpenPrinter(name, platform::kPrinterAccessUse, 0, h) != platform::kOk) return std::nullopt;
  platform::PrinterInfo info;
  uint32_t rc = Current().spooler->GetPrinter(h, 2, info);
  Current().spooler->ClosePrinter(h);
  if (rc != platform::kOk) return std::nullopt;
  return std::get<platform::PrinterInfo2>(info);
}

std::string PrinterData(const std::string& printer, const std::string& value) {
  platform::PrinterHandle h = 0;
  if (Current().spooler->OpenPrinter(printer, platform::kPrinterAccessUse, 0, h) != platform::kOk) return "<no printer>";
  platform::RegValue v;
  uint32_t rc = Current().spooler->GetPrinterDataEx(h, "PrinterDriverData", value, v);
  Current().spooler->ClosePrinter(h);
  if (rc != platform::kOk) return "<missing>";
  // The text's characters without a terminating zero.
  std::u16string wide;
  for (size_t i = 0; i + 1 < v.data.size(); i += 2) wide.push_back(static_cast<char16_t>(v.data[i] | (v.data[i + 1] << 8)));
  return text::Utf16ToUtf8(wide) + (v.data.size() % 2 ? "<odd>" : "");
}

// Bluetooth steps that answer as told.
struct ScriptedBluetooth : BluetoothSteps {
  bool pair = true;
  bool serial = true;
  std::string port = "COM5";
  std::vector<std::string> calls;
  bool PairPrinter(catalogue::DriverModelRecord&) override {
    calls.push_back("pair");
    return pair;
  }
  bool EnableSerialService(const catalogue::DriverModelRecord&) override {
    calls.push_back("serial");
    return serial;
  }
  bool FindBluetoothPort(catalogue::DriverModelRecord& selection) override {
    calls.push_back("port");
    selection.portName = port;
    return !port.empty();
  }
  bool RemoveBluetoothDevice(const std::string& address) override {
    calls.push_back("remove " + address);
    return true;
  }
};

class PrintersTest : public EngineTest {
 protected:
  ~PrintersTest() override { SetBluetoothSteps(nullptr); }
};

TEST_F(PrintersTest, NetworkRouteRemovesItsPortWhenTheDriverFails) {
  // The port existed before: a failing driver still takes it away, the queue is never
  // attempted.
  Select("ModelA", "Net", "Net_192.168.1.9");
  state.selection.ipAddress = "192.168.1.9";
  ASSERT_TRUE(AddTcpIpPort(state));
  state.selection.modelName = "NoSuchModel";
  InstallNetworkPrinter(state);
  EXPECT_EQ(base::TheSwitches().operationSuccess, 0);
  EXPECT_FALSE(PortExists("Net_192.168.1.9"));
  EXPECT_FALSE(Printer("Net"));

  // The whole route.
  Select("ModelA", "Net", "Net_192.168.1.9");
  state.selection.ipAddress = "192.168.1.9";
  InstallNetworkPrinter(state);
  EXPECT_EQ(base::TheSwitches().operationSuccess, 1);
  ASSERT_TRUE(Printer("Net"));
  EXPECT_EQ(Printer("Net")->portName, "Net_192.168.1.9");
}

// A spooler that looks for a queue's driver in the calling program's environment
// (Wine's) makes the 32-bit program add the driver for "Windows NT x86" as well, from
// the package's i386 files; Windows' spooler (the default) never leads there.
TEST_F(PrintersTest, QueueDriverLookedUpInTheCallersEnvironment) {
  struct Case {
    const char* model;
    bool fromCaller;
    uint16_t process;
    bool x86Driver;
  };
  const Case cases[] = {
      {"ModelA", false, platform::kMachineI386, false},
      {"ModelB", true, platform::kMachineI386, true},
      {"ModelC", true, platform::kMachineAmd64, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    Machine().spooler.queueDriverFromCaller = c.fromCaller;
    Machine().os.processMachine = c.process;
    const std::string printer = std::string("Queue ") + c.model;
    Select(c.model, printer, "FILE:");
    ASSERT_TRUE(InstallPrinterDriver(state, c.model, "Acme"));
    EXPECT_TRUE(CreatePrinter(state));
    ASSERT_TRUE(Printer(printer));
    EXPECT_EQ(Printer(printer)->driverName, c.model);
    EXPECT_TRUE(Machine().spooler.FindDriver("Windows x64", c.model));
    const sim::SimDriver* x86 = Machine().spooler.FindDriver("Windows NT x86", c.model);
    EXPECT_EQ(x86 != nullptr, c.x86Driver);
    if (x86) {
      EXPECT_EQ(tm.ReadFile(x86->info.driverPath), "i386 AcmeUNI.dll");
    }
  }
}

TEST_F(PrintersTest, BluetoothRoute) {
  ScriptedBluetooth bt;
  SetBluetoothSteps(&bt);
  const struct {
    const char* what;
    bool pair, serial;
    std::string port;
    std::vector<std::string> calls;
    bool queue;
    const char* lastLine;
  } cases[] = {
      {"pairing fails", false, true, "COM5", {"pair"}, false, nullptr},
      {"serial service fails", true, false, "COM5", {"pair", "serial"}, false, "蓝牙配对成功."},
      {"no port", true, true, "", {"pair", "serial", "port"}, false, "未找到蓝牙设备端口."},
      {"all steps", true, true, "COM5", {"pair", "serial", "port"}, true, "添加打印机成功: BT. "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Machine().spooler.ports.push_back({"COM5:", "Local Port", "Local Port", 3, 0});
    bt.pair = c.pair;
    bt.serial = c.serial;
    bt.port = c.port;
    bt.calls.clear();
    lines.clear();
    Select("ModelA", "BT", "");
    state.selection.bluetoothAddress = "0011223344AA";
    base::TheSwitches().operationSuccess = 0;
    InstallBluetoothPrinter(state);
    EXPECT_EQ(bt.calls, c.calls);
    EXPECT_EQ(base::TheSwitches().operationSuccess, c.queue ? 1 : 0);
    if (c.lastLine) {
      ASSERT_FALSE(lines.empty());
      EXPECT_EQ(lines.back().text, c.lastLine);
    } else {
      EXPECT_TRUE(lines.empty());
    }
    EXPECT_EQ(Printer("BT").has_value(), c.queue);
  }
  // The queue is on "COM5:" with the Bluetooth printer data.
  EXPECT_EQ(Printer("BT")->portName, "COM5:");
  EXPECT_EQ(PrinterData("BT", "DeviceType"), "Bluetooth");
  EXPECT_EQ(PrinterData("BT", "BluetoothAddress"), "0011223344AA");
}

TEST_F(PrintersTest, FinishRenamesThePlugAndPlayQueueAndSetsTheDefault) {
  // As on the device-installer route: the queue is named after the model, the field
  // still holds the model name.
  ASSERT_TRUE(InstallPrinterDriver(state, "ModelA", "Acme"));
  Select("ModelA", "ModelA", "LPT1:");
  ASSERT_TRUE(CreatePrinter(state));
  state.selection.modelName = "ModelA";
  state.selection.printerName = "Front desk";
  state.setAsDefault = 1;
  lines.clear();
  FinishPrinter(state);
  EXPECT_FALSE(Printer("ModelA"));
  ASSERT_TRUE(Printer("Front desk"));
  std::string def;
  EXPECT_EQ(Current().spooler->GetDefaultPrinter(def), platform::kOk);
  EXPECT_EQ(def, "Front desk");
  EXPECT_EQ(lines, (std::vector<Line>{{base::kColorSuccess, "已设置为默认打印机."}}));

  // A printer that is gone: nothing happens, nothing is reported.
  lines.clear();
  state.selection.modelName = "Gone";
  FinishPrinter(state);
  EXPECT_TRUE(lines.empty());
}

TEST_F(PrintersTest, FinishPageActions) {
  ASSERT_TRUE(InstallPrinterDriver(state, "ModelA", "Acme"));
  Select("ModelA", "Desk", "LPT1:");
  ASSERT_TRUE(CreatePrinter(state));
  base::TheProcessState().mainWindow = 0x4242;
  ShowPrinterProperties("Desk");
  EditPrinterPreferences("Desk");
  {
    auto lock = tm.machine().Lock();
    EXPECT_EQ(Machine().session.printerCommands,
              (std::vector<std::string>{"1|\\\\" + Machine().os.computerName + "\\Desk||modeless"}));
    EXPECT_EQ(Machine().session.printerCommandOwners, (std::vector<uintptr_t>{0x4242}));
    EXPECT_EQ(Machine().session.dialogs, (std::vector<std::string>{"DocumentProperties|Desk"}));
    EXPECT_EQ(Machine().session.dialogOwners, (std::vector<uintptr_t>{0x4242}));
  }
  // A printer that cannot be opened: nothing shown, the reason in the debugger output.
  ShowPrinterProperties("Nope");
  EditPrinterPreferences("Nope");
  PrintTestPage("Nope");
  auto lock = tm.machine().Lock();
  EXPECT_EQ(Machine().session.printerCommands.size(), 1u);
  EXPECT_EQ(Machine().session.dialogs.size(), 1u);
  ASSERT_FALSE(Machine().session.debugOutput.empty());
  EXPECT_TRUE(text::StartsWith(Machine().session.debugOutput.back(), "OpenPrinter(Nope) error = 1801, "));
}

}  // namespace
}  // namespace velmora::engine::testing
