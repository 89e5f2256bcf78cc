// The PIN dialog on the headless toolkit: the edit starts with the PIN, OK saves the
// typed PIN and answers 1, Cancel and the close button keep the PIN.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "pages/devices/dlg_input_bluetooth_pin.h"
#include "support/test_machine.h"
#include "ui/headless/driver.h"

namespace velmora::devices::testing {
namespace {
using pages::CDlgInputBluetoothPin;
using pages::kDlgInputBluetoothPinLayout;

class PinDialogTest : public ::testing::Test {
 protected:
  PinDialogTest() {
    std::ifstream in(std::string(VELMORA_SOURCE_DIR) + "/resources/layouts/" + kDlgInputBluetoothPinLayout,
                     std::ios::binary);
    drv.AddResource(kDlgInputBluetoothPinLayout,
                    std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
  }

  // Runs the dialog over no owner with `script` acting on it; the result code.
  int Run(std::string& pin, const std::function<void()>& script) {
    CDlgInputBluetoothPin dlg(pin);
    drv.OnNextModal([&](ui::Window& w) {
      EXPECT_EQ(w.WindowClassName(), "DlgInputBluetoothPin");
      shown = drv.State("text_pin").text;
      script();
    });
    return dlg.Run(nullptr);
  }

  velmora::testing::TestMachine tm;
  ui::headless::Driver drv;
  std::string shown;
};

TEST_F(PinDialogTest, OkSavesTheTypedPin) {
  std::string pin = "6729";
  EXPECT_EQ(Run(pin, [&] {
              EXPECT_TRUE(drv.Type("text_pin", "123456"));
              EXPECT_TRUE(drv.Click("btn_ok"));
            }),
            1);
  EXPECT_EQ(shown, "6729");
  EXPECT_EQ(pin, "123456");
  EXPECT_TRUE(drv.Failures().empty());
}

TEST_F(PinDialogTest, CancelAndCloseKeepThePin) {
  for (const char* button : {"btn_cancel", "windowclosebtn"}) {
    SCOPED_TRACE(button);
    std::string pin = "6729";
    const int result = Run(pin, [&] {
      EXPECT_TRUE(drv.Type("text_pin", "0000"));
      EXPECT_TRUE(drv.Click(button));
    });
    EXPECT_NE(result, 1);
    EXPECT_EQ(pin, "6729");
  }
}

TEST_F(PinDialogTest, OkWithAnEmptyEditSavesTheEmptyPin) {
  std::string pin = "6729";
  EXPECT_EQ(Run(pin, [&] {
              EXPECT_TRUE(drv.Type("text_pin", ""));
              EXPECT_TRUE(drv.Click("btn_ok"));
            }),
            1);
  EXPECT_EQ(pin, "");
}

}  // namespace
}  // namespace velmora::devices::testing
