// The search page: entering it, the 500 ms rescan by port kind (switching to the
// found-device page and back, the custom kind's list, the parallel/serial kind doing
// nothing), and its buttons.
#include "device_pages_fixture.h"
#include "pages/devices/form_printer_search.h"

namespace velmora::wizard::test {
namespace {

using pages::CFormPrinterSearch;

class SearchPageTest : public DevicePagesTest {
 protected:
  CFormPrinterSearch& Search() { return Page<CFormPrinterSearch>(); }
  void EnterSearch(int32_t kind) {
    op.SetupPortType = kind;
    Open();
    Search().Enter();
  }
};

TEST_F(SearchPageTest, IsTheMainWindowsRescanTimer) {
  Open();
  EXPECT_EQ(frame->UsbRescan(), static_cast<CUsbRescan*>(&Search()));
  EXPECT_EQ(drv->State("pic_form_printer_search_loading").count, 8);
  EXPECT_TRUE(drv->State("pic_form_printer_search_loading").playing);
  EXPECT_EQ(drv->State("label_form_printer_search_msg").text, "未找到打印机");
}

TEST_F(SearchPageTest, EnteringEmptiesTheListScansAndStartsTheTimer) {
  catalogue::DriverModelRecord stale;
  stale.modelName = "Left over";
  devices.list.push_back(stale);
  EnterSearch(base::kPortUsb);
  EXPECT_EQ(Current(), "form_printer_search");
  EXPECT_TRUE(devices.list.empty());
  EXPECT_TRUE(Search().RescanTimerRunning());
}

TEST_F(SearchPageTest, APrinterAlreadyPluggedInIsFoundOnEntering) {
  Plug("USB001", kModelAId);
  EnterSearch(base::kPortUsb);
  EXPECT_EQ(Current(), "form_printer_mode");
  ASSERT_EQ(devices.list.size(), 1u);
  EXPECT_EQ(devices.changed, 0);
}

// Plugging a printer in while the page waits: which printers move the wizard on to the
// found-device page within one tick, by port kind.
TEST_F(SearchPageTest, APluggedPrinterOfTheKindSwitchesToTheFoundDevicePageWithinOneTick) {
  const struct {
    int32_t kind;
    const char* hardwareId;
    bool found;
  } cases[] = {
      {base::kPortUsb, kModelAId, true},
      {base::kPortUsb, kAdapterId, false},  // an adapter model is not a USB printer
      {base::kPortUsb, "USBPRINT\\NotInTheCatalogue0000", false},
      {base::kPortUsb, "USBPRINT\\acmemodela1a2b", false},  // hardware ids compare exactly
      {base::kPortBluetoothAdapter, kAdapterId, true},
      {base::kPortBluetoothAdapter, kModelAId, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.hardwareId) + " kind " + std::to_string(c.kind));
    tm.machine().State().devices.clear();
    EnterSearch(c.kind);
    ASSERT_EQ(Current(), "form_printer_search");
    Plug("USB001", c.hardwareId);
    drv->AdvanceClock(pages::kRescanPeriodMs - 1);
    EXPECT_EQ(Current(), "form_printer_search");
    drv->AdvanceClock(1);
    EXPECT_EQ(Current(), c.found ? "form_printer_mode" : "form_printer_search");
    EXPECT_EQ(devices.list.size(), c.found ? 1u : 0u);
    EXPECT_EQ(devices.changed, 0);
    CloseFrame();
  }
}

TEST_F(SearchPageTest, UnpluggingTheLastPrinterSwitchesBackToTheSearchPage) {
  Plug("USB001", kModelAId);
  Plug("USB002", kModelAId);
  EnterSearch(base::kPortUsb);
  ASSERT_EQ(Current(), "form_printer_mode");
  ASSERT_EQ(devices.list.size(), 2u);

  Unplug("USB001");
  drv->AdvanceClock(500);
  EXPECT_EQ(Current(), "form_printer_mode");
  ASSERT_EQ(devices.list.size(), 1u);
  EXPECT_EQ(devices.list[0].portName, "USB002");

  Unplug("USB002");
  drv->AdvanceClock(500);
  EXPECT_EQ(Current(), "form_printer_search");
  EXPECT_TRUE(devices.list.empty());
  EXPECT_EQ(devices.changed, 0);

  // And on again when it comes back.
  Plug("USB003", kModelAId);
  drv->AdvanceClock(500);
  EXPECT_EQ(Current(), "form_printer_mode");
}

// The port page starts the timer for the parallel/serial and custom kinds without
// showing the search page, with the changed flag raised.
TEST_F(SearchPageTest, TheCustomKindKeepsTheListAndLowersTheFlagTheParallelKindDoesNothing) {
  op.SetupPortType = base::kPortCustom;
  Open();
  frame->SelectPage("form_custom_printer_mode");
  Plug("USB001", kModelBId);
  frame->UsbRescan()->StartRescanTimer(true);
  EXPECT_EQ(devices.changed, 1);
  drv->AdvanceClock(500);
  EXPECT_EQ(Current(), "form_custom_printer_mode");
  ASSERT_EQ(devices.list.size(), 1u);
  EXPECT_EQ(devices.list[0].modelName, "ModelB");
  EXPECT_EQ(devices.changed, 0);
  // The adapter model is listed too: the custom kind keeps every match.
  Plug("USB002", kAdapterId);
  drv->AdvanceClock(500);
  EXPECT_EQ(devices.list.size(), 2u);
  EXPECT_EQ(devices.changed, 0);
  EXPECT_EQ(Current(), "form_custom_printer_mode");
  frame->UsbRescan()->StopRescanTimer();
  Plug("USB003", kModelAId);
  drv->AdvanceClock(2000);
  EXPECT_EQ(devices.list.size(), 2u);

  // Parallel/serial: the ticks scan nothing and leave the flag for the page.
  op.SetupPortType = base::kPortParallelSerial;
  devices.list.clear();
  frame->UsbRescan()->StartRescanTimer(true);
  drv->AdvanceClock(2000);
  EXPECT_TRUE(devices.list.empty());
  EXPECT_EQ(devices.changed, 1);
  EXPECT_EQ(Current(), "form_custom_printer_mode");
}

TEST_F(SearchPageTest, BackStopsTheTimerAndEntersThePortPage) {
  EnterSearch(base::kPortUsb);
  ASSERT_TRUE(drv->Click("btn_form_printer_search_pre")) << drv->LastError();
  EXPECT_EQ(Current(), "form_printer_port");
  EXPECT_FALSE(Search().RescanTimerRunning());
  Plug("USB001", kModelAId);
  drv->AdvanceClock(2000);
  EXPECT_EQ(Current(), "form_printer_port");
  EXPECT_TRUE(devices.list.empty());
}

TEST_F(SearchPageTest, CancelClosesTheWizard) {
  EnterSearch(base::kPortUsb);
  ASSERT_TRUE(drv->Click("btn_form_printer_search_cancel")) << drv->LastError();
  drv->Pump();
  EXPECT_FALSE(frame->IsCreated());
  drv->toolkit().ResetQuit();
}

}  // namespace
}  // namespace velmora::wizard::test
