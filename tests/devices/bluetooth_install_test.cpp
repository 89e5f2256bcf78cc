// The engine's Bluetooth install route with the application's Bluetooth steps on a
// simulated machine: pairing, the serial-port service, the COM port with its spooler
// restart, the queue with its Bluetooth printer data; the PIN dialog over a headless
// main window while the route runs on a worker thread.
#include <fstream>
#include <iterator>
#include <thread>

#include "app/bluetooth_steps.h"
#include "pages/devices/dlg_input_bluetooth_pin.h"
#include "engine/engine_fixture.h"
#include "engine/printers.h"
#include "ui/headless/driver.h"

namespace velmora::devices::testing {
namespace {

using engine::testing::Line;
using platform::Current;
using pages::kDlgInputBluetoothPinLayout;

// Each test makes a CBluetoothInstallSteps on its own stack, registers it as the engine's global
// steps and runs the install route against one simulated device.
class BluetoothInstallTest : public engine::testing::EngineTest {
 protected:
  // The registered steps are test locals, so the global pointer is cleared here; otherwise a later
  // test could reach a destroyed object through it.
  ~BluetoothInstallTest() override { engine::SetBluetoothSteps(nullptr); }

  // Loads one radio and the device 0011223344AA named VL BT, whose extra attributes set its PIN,
  // pairing or port. It then fills the selection to match that device and clears operationSuccess,
  // so a test sees whether the route set it to 1.
  void LoadDevice(const std::string& attributes) {
    std::string error;
    ASSERT_TRUE(tm.machine().LoadScenarioText(
        "<machine><bluetoothRadios><radio name='Radio'/></bluetoothRadios><bluetoothDevices>"
        "<device address='0011223344AA' name='VL BT' " + attributes + "/></bluetoothDevices></machine>", error))
        << error;
    tm.machine().Clock().SetManual(platform::LocalTime{2026, 5, 1, 9, 0, 0, 0});
    Select("ModelA", "BT Printer", "");
    // The same address is given as a number and as text; 263808 is 0x040680, the class of device
    // the fixture's Selection also uses.
    state.selection.bluetoothInfo.size = 560;
    state.selection.bluetoothInfo.address = 0x0011223344AAull;
    state.selection.bluetoothInfo.classOfDevice = 263808;
    state.selection.bluetoothInfo.name = "VL BT";
    state.selection.bluetoothAddress = "0011223344AA";
    base::TheSwitches().operationSuccess = 0;
  }

  // Gives the queue's level-2 information, or nullopt when the queue cannot be opened or read, so
  // ASSERT_TRUE(Printer(...)) tests that the queue exists; once opened, the handle is closed on
  // every path.
  std::optional<platform::PrinterInfo2> Printer(const std::string& name) {
    platform::PrinterHandle h = 0;
    if (Current().spooler->OpenPrinter(name, platform::kPrinterAccessUse, 0, h) != platform::kOk) return std::nullopt;
    platform::PrinterInfo info;
    const uint32_t rc = Current().spooler->GetPrinter(h, 2, info);
    Current().spooler->ClosePrinter(h);
    if (rc != platform::kOk) return std::nullopt;
    return std::get<platform::PrinterInfo2>(info);
  }

  std::string PrinterData(const std::string& printer, const std::string& value) {
    platform::PrinterHandle h = 0;
    if (Current().spooler->OpenPrinter(printer, platform::kPrinterAccessUse, 0, h) != platform::kOk) return "<none>";
    platform::RegValue v;
    const uint32_t rc = Current().spooler->GetPrinterDataEx(h, "PrinterDriverData", value, v);
    Current().spooler->ClosePrinter(h);
    if (rc != platform::kOk) return "<missing>";
    std::u16string wide;
    // Decodes UTF-16 little-endian, low byte first: the pair 0x42 0x00 becomes 'B'; a trailing
    // single byte is skipped by the loop and flagged with "<odd>".
    for (size_t i = 0; i + 1 < v.data.size(); i += 2) wide.push_back(static_cast<char16_t>(v.data[i] | v.data[i + 1] << 8));
    return text::Utf16ToUtf8(wide) + (v.data.size() % 2 ? "<odd>" : "");
  }
};

// The device's PIN 5820 is the second default the pairing tries, so no prompt is needed even
// though the window factory gives no window.
TEST_F(BluetoothInstallTest, InstallEndsWithAQueueOnTheComPortWithTheBluetoothData) {
  base::TheSwitches().debugMode = 1;
  LoadDevice("pin='5820'");
  app::CBluetoothInstallSteps steps([]() -> ui::Window* { return nullptr; });
  engine::SetBluetoothSteps(&steps);
  engine::InstallBluetoothPrinter(state);
  EXPECT_EQ(base::TheSwitches().operationSuccess, 1);
  ASSERT_TRUE(Printer("BT Printer"));
  EXPECT_EQ(Printer("BT Printer")->portName, "COM5:");
  EXPECT_EQ(Printer("BT Printer")->driverName, "ModelA");
  EXPECT_EQ(PrinterData("BT Printer", "DeviceType"), "Bluetooth");
  EXPECT_EQ(PrinterData("BT Printer", "BluetoothAddress"), "0011223344AA");
  EXPECT_EQ(state.selection.pin, "5820");
  // The new COM port was not the spooler's yet: one restart.
  const auto texts = Texts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "i can't find bluetooth serial port, now i will try again."), 1);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "蓝牙配对成功."), texts.end());
}

// The device is already paired and offers the serial-port service on COM8, and COM8: is added to
// the spooler first, so the route uses that port without the retry message of a spooler restart.
TEST_F(BluetoothInstallTest, AlreadyPairedPrinterWithItsPortInstallsWithoutARestart) {
  base::TheSwitches().debugMode = 1;
  LoadDevice("authenticated='true' remembered='true' comPort='COM8' services='{00001101-0000-1000-8000-00805F9B34FB}'");
  Machine().spooler.ports.push_back({"COM8:", "Local Port", "Local Port", 3, 0});
  app::CBluetoothInstallSteps steps([]() -> ui::Window* { return nullptr; });
  engine::SetBluetoothSteps(&steps);
  engine::InstallBluetoothPrinter(state);
  EXPECT_EQ(base::TheSwitches().operationSuccess, 1);
  ASSERT_TRUE(Printer("BT Printer"));
  EXPECT_EQ(Printer("BT Printer")->portName, "COM8:");
  const auto texts = Texts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "i can't find bluetooth serial port, now i will try again."), 0);
}

// PIN 1234 is neither default, so the route must prompt; with no window the prompt counts as
// cancelled, which leaves no success, no report line and no queue.
TEST_F(BluetoothInstallTest, WithoutAWindowThePinPromptCountsAsCancelled) {
  LoadDevice("pin='1234'");
  app::CBluetoothInstallSteps steps([]() -> ui::Window* { return nullptr; });
  engine::SetBluetoothSteps(&steps);
  engine::InstallBluetoothPrinter(state);
  EXPECT_EQ(base::TheSwitches().operationSuccess, 0);
  EXPECT_TRUE(Texts().empty());
  EXPECT_FALSE(Printer("BT Printer"));
}

// Unpairing returns true only while a pairing exists; the second call finds none.
TEST_F(BluetoothInstallTest, TheRemovalReachesTheUnpairingThroughTheSteps) {
  LoadDevice("authenticated='true' remembered='true'");
  app::CBluetoothInstallSteps steps([]() -> ui::Window* { return nullptr; });
  engine::SetBluetoothSteps(&steps);
  ASSERT_EQ(engine::GetBluetoothSteps(), &steps);
  EXPECT_TRUE(engine::GetBluetoothSteps()->RemoveBluetoothDevice("0011223344AA"));
  EXPECT_FALSE(engine::GetBluetoothSteps()->RemoveBluetoothDevice("0011223344AA"));  // no pairing left
  auto lock = tm.machine().Lock();
  EXPECT_FALSE(Machine().FindBluetoothDevice(0x0011223344AAull)->authenticated);
}

// Reads the PIN dialog's layout from the source tree into the headless driver and makes a main
// window to own the dialog.
class PinDialogRouteTest : public BluetoothInstallTest {
 protected:
  PinDialogRouteTest() {
    std::ifstream in(std::string(VELMORA_SOURCE_DIR) + "/resources/layouts/" + kDlgInputBluetoothPinLayout,
                     std::ios::binary);
    drv.AddResource(kDlgInputBluetoothPinLayout,
                    std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    EXPECT_TRUE(mainWindow.CreateFromXml(R"(<Window size="400,300"><VerticalLayout name="body"/></Window>)"));
  }

  // Runs the route on a worker thread, the dialog answered by `script` on this thread.
  void RunRoute(std::function<void()> script) {
    app::CBluetoothInstallSteps steps([this]() -> ui::Window* { return &mainWindow; });
    engine::SetBluetoothSteps(&steps);
    // Runs on the pumping thread once the dialog is modal: checks its owner, records the PIN
    // field's starting text, then lets the script answer.
    drv.OnNextModal([&](ui::Window& dlg) {
      EXPECT_EQ(dlg.Owner(), &mainWindow);
      shown = drv.State("text_pin").text;
      script();
    });
    std::atomic<bool> done{false};
    // The route blocks in the modal dialog, so it runs on a worker while this thread pumps; the
    // final no-op task gives the pump a message to handle, so it checks done again.
    std::thread worker([&] {
      engine::InstallBluetoothPrinter(state);
      done = true;
      drv.toolkit().PostTask(mainWindow.Handle(), [](ui::Window&) {});  // wakes the pump
    });
    EXPECT_TRUE(drv.PumpUntil([&] { return done.load(); }));
    // Joined before the steps are unregistered and destroyed, so the worker never uses them or the
    // captured locals afterwards.
    worker.join();
    engine::SetBluetoothSteps(nullptr);
  }

  ui::headless::Driver drv;
  ui::Window mainWindow;
  std::string shown;
};

TEST_F(PinDialogRouteTest, TheTypedPinPairs) {
  LoadDevice("pin='1234'");
  RunRoute([&] {
    EXPECT_TRUE(drv.Type("text_pin", "1234"));
    EXPECT_TRUE(drv.Click("btn_ok"));
  });
  // The field starts with 6729, the PIN the prompt is offered; the typed 1234 replaces it and
  // pairs.
  EXPECT_EQ(shown, "6729");
  EXPECT_EQ(state.selection.pin, "1234");
  EXPECT_EQ(base::TheSwitches().operationSuccess, 1);
  ASSERT_TRUE(Printer("BT Printer"));
  EXPECT_EQ(Printer("BT Printer")->portName, "COM5:");
}

// Even the right six-digit PIN fails; each of the four reasons carries code 1244 with its system
// text, and no queue is made.
TEST_F(PinDialogRouteTest, SixDigitPrinterReportsTheFourReasons) {
  LoadDevice("pinRule='6-digit' pin='123456'");
  RunRoute([&] {
    EXPECT_TRUE(drv.Type("text_pin", "123456"));
    EXPECT_TRUE(drv.Click("btn_ok"));
  });
  EXPECT_EQ(base::TheSwitches().operationSuccess, 0);
  const std::string e = Current().system->ErrorText(1244);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Bluetooth authentication error.\r\n Reason1(1244)=" + e +
                                               " Reason2(1244)=" + e + " Reason3(1244)=" + e + " Reason4(1244)=" + e}));
  EXPECT_FALSE(Printer("BT Printer"));
}

TEST_F(PinDialogRouteTest, CancelEndsTheInstallWithoutAMessage) {
  LoadDevice("pin='1234'");
  RunRoute([&] { EXPECT_TRUE(drv.Click("btn_cancel")); });
  EXPECT_EQ(base::TheSwitches().operationSuccess, 0);
  EXPECT_TRUE(Texts().empty());
}

}  // namespace
}  // namespace velmora::devices::testing
