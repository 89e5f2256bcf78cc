// The setup road from the start page to the finish page, as a user walks it: every
// page of the road is the real one (the device pages too), the machine is simulated and
// the install really runs on the operation worker under the loading dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/report.h"
#include "pages/devices/device_pages.h"
#include "runs_fixture.h"

namespace velmora::wizard::test {
namespace {

const std::vector<std::string> kHomeAndClose = {"btn_form_setup_first", "btn_form_setup_cancel"};

class SetupFlowTest : public RunsTest {
 protected:
  SetupFlowTest() {
    pageFactory = pages::CreateDevicePage;
    // A package of one manufacturer (the base section is never offered).
    std::string profiles =
        "<Manufacturers><Manufacturer><Name>Native</Name></Manufacturer>"
        "<Manufacturer><Name>Acme</Name><DefaultSetupPortType>-1</DefaultSetupPortType></Manufacturer>"
        "</Manufacturers>";
    EXPECT_TRUE(op.profileDocument.LoadBytes(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(profiles.data()), profiles.size())));
    op.profile.DefaultSetupPortType = -1;
    op.SetupPortType = base::kPortUsb;
  }

  // Start page, Next: the single manufacturer is chosen by itself and the port page shows.
  void ToPortPage() {
    Open();
    ASSERT_EQ(frame->CurrentPage(), "form_main");
    ASSERT_TRUE(drv->Click("btn_form_main_next")) << drv->LastError();
    ASSERT_EQ(frame->CurrentPage(), "form_printer_port");
    EXPECT_EQ(manufacturer, "Acme");
  }
  // The USB road up to the queue name page: the printer is plugged in while the search
  // page waits, and the found-device page appears at the next tick.
  void UsbToNamePage() {
    ToPortPage();
    ASSERT_TRUE(drv->Click("btn_form_printer_port_next"));
    ASSERT_EQ(frame->CurrentPage(), "form_printer_search");
    PlugPrinter();
    drv->AdvanceClock(500);
    ASSERT_EQ(frame->CurrentPage(), "form_printer_mode");
    ui::headless::GridState grid = drv->ReadGrid("grid_printer_mode");
    ASSERT_EQ(grid.rows.size(), 1u);
    EXPECT_EQ(grid.Text(1, 1), "ModelA");
    EXPECT_EQ(grid.Text(1, 2), "USB001");
    ASSERT_TRUE(drv->ClickGridRow("grid_printer_mode", 1, 1));
    ASSERT_TRUE(drv->Click("btn_form_printer_mode_next")) << drv->LastError();
    ASSERT_EQ(frame->CurrentPage(), "form_printer_name");
  }
  int RowOf(std::string_view grid, int column, const std::string& text) {
    ui::headless::GridState g = drv->ReadGrid(grid);
    for (size_t i = 0; i < g.rows.size(); ++i)
      if (g.Text(static_cast<int>(i) + 1, column) == text) return static_cast<int>(i) + 1;
    return -1;
  }
};

TEST_F(SetupFlowTest, UsbPrinterFromTheStartPageToTheFinishedQueue) {
  UsbToNamePage();
  EXPECT_EQ(drv->State("text_printer_name").text, "ModelA");
  // Next starts the install at once: the summary is never seen waiting.
  ASSERT_TRUE(drv->Click("btn_form_printer_name_next"));
  EXPECT_EQ(frame->CurrentPage(), "form_setup_end");
  EXPECT_TRUE(drv->backend().ModalStack().empty());
  EXPECT_EQ(base::TheSwitches().operationSuccess, 1);
  std::optional<platform::PrinterInfo2> p = Printer("ModelA");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->portName, "USB001");
  EXPECT_TRUE(Visible("btn_form_setup_printer_document_properties"));
  EXPECT_TRUE(Visible("btn_form_setup_printer_device_properties"));
  EXPECT_TRUE(Visible("btn_form_setup_print_test_page"));
  EXPECT_EQ(ViewLines().back(), "安装完成.");
  // The rescan stopped with the found-device page's Next: the device list stays as it is.
  devices.changed = 0;
  drv->AdvanceClock(2000);
  EXPECT_EQ(frame->CurrentPage(), "form_setup_end");
  // Home starts a new pass.
  ASSERT_TRUE(drv->Click("btn_form_setup_first"));
  EXPECT_EQ(frame->CurrentPage(), "form_main");
}

TEST_F(SetupFlowTest, CustomPortWaitsOnTheSummaryForInstall) {
  PlugPrinter();
  ToPortPage();
  ASSERT_TRUE(drv->Click("chk_port_custom"));
  EXPECT_EQ(op.SetupPortType, base::kPortCustom);
  ASSERT_TRUE(drv->Click("btn_form_printer_port_next"));
  ASSERT_EQ(frame->CurrentPage(), "form_custom_printer_mode");
  // The first tick of the rescan shows the plugged-in printer on its model's row.
  drv->AdvanceClock(500);
  const int row = RowOf("grid_custom_printer_mode", 1, "ModelA");
  ASSERT_GT(row, 0);
  EXPECT_EQ(drv->ReadGrid("grid_custom_printer_mode").Text(row, 2), "USB001");
  ASSERT_TRUE(drv->ClickGridRow("grid_custom_printer_mode", row, 1));
  ASSERT_TRUE(drv->Click("btn_form_custom_printer_mode_next"));
  ASSERT_EQ(frame->CurrentPage(), "form_custom_port");
  // The printer's port is ticked; the user takes LPT1: instead.
  const int lpt = RowOf("grid_custom_port", 1, "LPT1:");
  ASSERT_GT(lpt, 0);
  ASSERT_TRUE(drv->ClickGridRow("grid_custom_port", lpt, 1));
  ASSERT_TRUE(drv->Click("btn_form_custom_port_next"));
  ASSERT_EQ(frame->CurrentPage(), "form_printer_name");
  ASSERT_TRUE(drv->Type("text_printer_name", "Shipping"));
  ASSERT_TRUE(drv->Click("btn_form_printer_name_next"));
  // The summary waits: nothing is installed yet.
  ASSERT_EQ(frame->CurrentPage(), "form_setup_prepare");
  EXPECT_EQ(drv->State("td_driver_name").text, "ModelA");
  EXPECT_EQ(drv->State("td_port").text, "LPT1:");
  EXPECT_EQ(drv->State("td_printer_name").text, "Shipping");
  EXPECT_FALSE(Printer("Shipping"));
  ASSERT_TRUE(drv->Click("btn_form_setup_prepare_next"));
  EXPECT_EQ(frame->CurrentPage(), "form_setup_end");
  std::optional<platform::PrinterInfo2> p = Printer("Shipping");
  ASSERT_TRUE(p) << ViewText();
  EXPECT_EQ(p->portName, "LPT1:");
}

TEST_F(SetupFlowTest, AFailingInstallEndsWithHomeAndCloseAndTheEnginesRedLines) {
  SetPackage(RunsPackage("1.2.3.40", /*withDriverSet=*/false));
  UsbToNamePage();
  ASSERT_TRUE(drv->Click("btn_form_printer_name_next"));
  EXPECT_EQ(frame->CurrentPage(), "form_setup_end");
  EXPECT_EQ(base::TheSwitches().operationSuccess, 0);
  EXPECT_FALSE(Printer("ModelA"));
  EXPECT_EQ(FinishButtons(), kHomeAndClose);
  std::vector<std::string> lines = ViewLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(ColorOfLine(lines.back()), base::kColorFailure) << ViewText();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "安装完成."), 0);
}

TEST_F(SetupFlowTest, ADuplicateQueueNameBlocksNext) {
  AddQueue("Front Desk");
  UsbToNamePage();
  ASSERT_TRUE(drv->Type("text_printer_name", "Front Desk"));
  EXPECT_EQ(drv->State("form_printer_name_msg").text, "打印机名称重复");
  ASSERT_TRUE(drv->Click("btn_form_printer_name_next"));
  EXPECT_EQ(frame->CurrentPage(), "form_printer_name");
  EXPECT_TRUE(drv->backend().ModalStack().empty());
  EXPECT_EQ(Printer("Front Desk")->driverName, "Generic / Text Only");
  // Another letter case is another name.
  ASSERT_TRUE(drv->Type("text_printer_name", "front desk"));
  EXPECT_EQ(drv->State("form_printer_name_msg").text, "");
}

}  // namespace
}  // namespace velmora::wizard::test
