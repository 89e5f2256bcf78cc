// The Windows adapter of the Bluetooth port on the system it runs on (under Wine: no
// radio). The rest of the machine is simulated: the search ends at once with no
// devices, and the install route fails at pairing with the four results reported.
#include <atomic>
#include <fstream>
#include <iterator>
#include <thread>

#include "app/bluetooth_steps.h"
#include "bluetooth_fixture.h"
#include "devices/bluetooth_pairing.h"
#include "devices/bluetooth_search.h"
#include "pages/devices/dlg_input_bluetooth_pin.h"
#include "engine/printers.h"
#include "platform/win32/bluetooth/win32_bluetooth.h"
#include "ui/headless/driver.h"

namespace velmora::devices::testing {
namespace {
using pages::kDlgInputBluetoothPinLayout;

class SystemBluetoothTest : public BluetoothTest {
 protected:
  SystemBluetoothTest() {
    platform::Platform p = platform::Current();
    p.bluetooth = &bluetooth;
    platform::Install(p);
  }
  // Whether the system has a Bluetooth radio (Wine has none).
  bool HasRadio() {
    platform::BluetoothFind find = 0;
    platform::BluetoothRadio radio = 0;
    if (bluetooth.FindFirstRadio(find, radio) != platform::kOk) return false;
    bluetooth.CloseRadio(radio);
    bluetooth.FindRadioClose(find);
    return true;
  }
  platform::win32::Win32Bluetooth bluetooth;
};

TEST_F(SystemBluetoothTest, WithoutARadioTheSearchEndsAtOnceWithNoDevices) {
  if (HasRadio()) GTEST_SKIP() << "this system has a Bluetooth radio";
  std::atomic<int> searching{1};
  int calls = 0;
  CThreadBluetoothSearch search(searching, [&](const platform::BluetoothDeviceInfo&) { ++calls; });
  const uint64_t before = Tick();
  int sent = 0;
  EXPECT_TRUE(search.SearchOnce(&sent));
  EXPECT_EQ(sent, 0);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(Tick(), before);
  // The newer calls are looked up without calling them.
  (void)bluetooth.LookUpNewerCalls();
  std::vector<std::string> paths;
  EXPECT_EQ(bluetooth.EnumSerialPortInterfaces(paths), 0u);
  EXPECT_TRUE(paths.empty());
}

TEST_F(SystemBluetoothTest, InstallRouteReportsTheFourReasons) {
  if (HasRadio()) GTEST_SKIP() << "this system has a Bluetooth radio";
  ui::headless::Driver drv;
  std::ifstream in(std::string(VELMORA_SOURCE_DIR) + "/resources/layouts/" + kDlgInputBluetoothPinLayout,
                   std::ios::binary);
  drv.AddResource(kDlgInputBluetoothPinLayout,
                  std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
  ui::Window mainWindow;
  ASSERT_TRUE(mainWindow.CreateFromXml(R"(<Window size="400,300"><VerticalLayout name="body"/></Window>)"));
  app::CBluetoothInstallSteps steps([&]() -> ui::Window* { return &mainWindow; });
  engine::SetBluetoothSteps(&steps);
  drv.OnNextModal([&](ui::Window&) {
    EXPECT_TRUE(drv.Type("text_pin", "1234"));
    EXPECT_TRUE(drv.Click("btn_ok"));
  });
  engine::OperationState state;
  state.selection = Selection("0011223344AA");
  state.selection.printerName = "BT Printer";
  base::TheSwitches().operationSuccess = 0;
  std::atomic<bool> done{false};
  std::thread worker([&] {
    engine::InstallBluetoothPrinter(state);
    done = true;
    drv.toolkit().PostTask(mainWindow.Handle(), [](ui::Window&) {});  // wakes the pump
  });
  EXPECT_TRUE(drv.PumpUntil([&] { return done.load(); }));
  worker.join();
  engine::SetBluetoothSteps(nullptr);
  EXPECT_EQ(base::TheSwitches().operationSuccess, 0);
  const std::vector<Line> l = Lines();
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0].color, base::kColorFailure);
  // Without a radio the adapter answers 1167 at once for every attempt.
  const std::string e = ErrorText(platform::kErrorDeviceNotConnected);
  EXPECT_EQ(l[0].text, "Bluetooth authentication error.\r\n Reason1(1167)=" + e + " Reason2(1167)=" + e +
                           " Reason3(1167)=" + e + " Reason4(1167)=" + e);
  EXPECT_EQ(state.selection.pin, "1234");
}

}  // namespace
}  // namespace velmora::devices::testing
