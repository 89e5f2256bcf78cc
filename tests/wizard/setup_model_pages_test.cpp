// The four model pages: the found-device page (virtual grid drawn from the device
// list), the network and Bluetooth model pages (catalogue flags and the search box)
// and the custom model page (connection and queue state of each model); single
// choice, what each stores and where Next and Back lead.
#include <string>
#include <vector>

#include "pages/setup/form_custom_printer_mode.h"
#include "pages/setup/form_printer_driver.h"
#include "pages/setup/form_printer_mode.h"
#include "pages/setup/form_printer_mode2.h"
#include "setup_pages_fixture.h"

namespace velmora::wizard::test {
namespace {

using Names = std::vector<std::string>;

// The rows come from the fixture's shared device list, not from a scan. There are two devices of
// the current brand, and only the second is flagged installed, so the grid holds one row in each
// state.
TEST_F(SetupPagesTest, FoundDevicePageDrawsEachDeviceWithItsState) {
  AddDevice("VL-58 Receipt", "USB001", 0);
  AddDevice("VL-80 Label", "USB002", 1);
  Open();
  PageOf<CFormPrinterMode>().Enter();
  drv->Pump();
  EXPECT_EQ(Shown(), "form_printer_mode");
  ui::headless::GridState g = drv->ReadGrid("grid_printer_mode");
  EXPECT_TRUE(g.isVirtual);
  ASSERT_EQ(g.rows.size(), 2u);
  // The display name replaces the model name when the catalogue gives one.
  EXPECT_EQ(g.Text(1, 1), "VL-58 Receipt");
  // Row 2 takes the catalogue's customname of "VL-80 Label", while row 1's model has none and
  // keeps its own name.
  EXPECT_EQ(g.Text(2, 1), "VL-80 Pro");
  EXPECT_EQ(g.Text(1, 2), "USB001");
  // Column 3 follows each record's installed field (0 on row 1, 1 on row 2) in both its text and
  // its colour, so a change to either constant breaks both checks.
  EXPECT_EQ(g.Text(1, 3), "未安装");
  EXPECT_EQ(g.Color(1, 3), 0xFFFF0000u);
  EXPECT_EQ(g.Text(2, 3), "已安装");
  EXPECT_EQ(g.Color(2, 3), 0xFF0000FFu);
  // The test has chosen no model before entering, so no row is checked.
  EXPECT_TRUE(g.CheckedRows().empty());

  // A device plugged in later shows at the next refresh, without selecting the page.
  frame->SelectPage("form_printer_search");
  AddDevice("vl-580L", "USB003", 0);
  // RefreshRows is called while the search page is current. The row count grows to 3, and the
  // shown page stays where it was.
  PageOf<CFormPrinterMode>().RefreshRows();
  drv->Pump();
  EXPECT_EQ(drv->ReadGrid("grid_printer_mode").rows.size(), 3u);
  EXPECT_EQ(Shown(), "form_printer_search");
}

// A click stores the row's model, port and device path and writes the registry's SetupPrinter
// string. Next, however, is enabled only on the row whose device is not installed. The third click
// goes back to row 2 and proves that the button follows the current row rather than staying
// enabled once enabled.
TEST_F(SetupPagesTest, FoundDevicePageLetsAnInstalledPrinterBeCheckedButNotSetUp) {
  AddDevice("VL-58 Receipt", "USB001", 0);
  AddDevice("VL-80 Label", "USB002", 1);
  Open();
  PageOf<CFormPrinterMode>().Enter();
  drv->Pump();
  const struct {
    int row;
    const char* model;
    const char* port;
    bool next;
  } clicks[] = {
      {2, "VL-80 Label", "USB002", false},
      {1, "VL-58 Receipt", "USB001", true},
      {2, "VL-80 Label", "USB002", false},
  };
  for (const auto& c : clicks) {
    ASSERT_TRUE(drv->ClickGridRow("grid_printer_mode", c.row)) << drv->LastError();
    EXPECT_EQ(drv->ReadGrid("grid_printer_mode").CheckedRows(), (std::vector<int>{c.row}));
    EXPECT_EQ(op.selection.modelName, c.model);
    EXPECT_EQ(op.selection.portName, c.port);
    // Grid rows are 1-based and device list indices 0-based, hence the minus one.
    EXPECT_EQ(op.selection.deviceInterfacePath, devices.list[static_cast<size_t>(c.row - 1)].deviceInterfacePath);
    EXPECT_EQ(SetupString("SetupPrinter"), c.model);
    EXPECT_EQ(drv->State("btn_form_printer_mode_next").enabled, c.next) << c.row;
  }
  // The last click left the installed row chosen, so the disabled Next refuses the click and the
  // page stays.
  EXPECT_FALSE(drv->Click("btn_form_printer_mode_next"));
  EXPECT_EQ(Shown(), "form_printer_mode");
  ASSERT_TRUE(drv->ClickGridRow("grid_printer_mode", 1)) << drv->LastError();
  ASSERT_TRUE(drv->Click("btn_form_printer_mode_next")) << drv->LastError();
  EXPECT_EQ(Shown(), "form_printer_name");
  // Entering again makes the page current, so that Back can be checked; Back leads to the port
  // page.
  PageOf<CFormPrinterMode>().Enter();
  ASSERT_TRUE(drv->Click("btn_form_printer_mode_pre")) << drv->LastError();
  EXPECT_EQ(Shown(), "form_printer_port");
}

// Entering with a chosen model checks and selects the row of the device whose model name matches
// it, and copies that device's port into the selection.
TEST_F(SetupPagesTest, FoundDevicePageChecksTheChosenModelWhenDrawn) {
  AddDevice("VL-58 Receipt", "USB001", 0);
  AddDevice("VL-80 Label", "USB002", 1);
  Open();
  const struct {
    const char* chosen;
    std::vector<int> checked;
    const char* port;
    bool next;
  } cases[] = {
      {"VL-80 Label", {2}, "USB002", false},
      {"VL-58 Receipt", {1}, "USB001", true},
      // Model names compare exactly.
      {"vl-58 receipt", {}, "", true},
  };
  for (const auto& c : cases) {
    // The selection is cleared each time so a port stored by the previous case cannot pass as the
    // one this entry found.
    op.selection = {};
    op.selection.modelName = c.chosen;
    PageOf<CFormPrinterMode>().Enter();
    drv->Pump();
    ui::headless::GridState g = drv->ReadGrid("grid_printer_mode");
    EXPECT_EQ(g.CheckedRows(), c.checked) << c.chosen;
    EXPECT_EQ(op.selection.portName, c.port) << c.chosen;
    if (!c.checked.empty()) {
      EXPECT_EQ(g.selectedRow, c.checked.front()) << c.chosen;
    }
    // When no row matches, the port stays empty and Next is still enabled.
    EXPECT_EQ(drv->State("btn_form_printer_mode_next").enabled, c.next) << c.chosen;
  }
}

// For Morvex only, a model is listed when udpsearch is true and the port kind's flag (lan for 2,
// wifi for 1) is not false. A missing lan or wifi counts as true, and "1", "t", "yes" and "Y" are
// true while "F" and "" are false. MX-200 lacks udpsearch and never shows, MX-300 drops out of
// wired through lan="F", and MX-400 drops out of Wi-Fi through wifi="". Velmora lists VL-80 Label
// on wired and vl-580L on Wi-Fi despite lan="0" and wifi="n". The filter is a substring match.
TEST_F(SetupPagesTest, NetworkModelPageListsByBrandPortKindAndFilter) {
  const struct {
    const char* brand;
    int32_t portType;
    const char* filter;
    Names listed;
  } cases[] = {
      // Morvex, wired: only models that answer the search and have a wired interface.
      {"Morvex", 2, "", {"MX-100", "MX-400"}},
      // Morvex, Wi-Fi: an empty wifi value is false.
      {"Morvex", 1, "", {"MX-100", "MX-300"}},
      {"Morvex", 2, "mx-4", {"MX-400"}},
      // Other brands list every model.
      {"Velmora", 2, "", {"VL-58 Receipt", "vl-580L", "VL-80 Label", "VL-T200", "VL-Adapter"}},
      {"Velmora", 1, "", {"VL-58 Receipt", "vl-580L", "VL-80 Label", "VL-T200", "VL-Adapter"}},
      // The search box ignores letter case.
      {"Velmora", 2, "58", {"VL-58 Receipt", "vl-580L"}},
      {"Velmora", 1, "vl-58", {"VL-58 Receipt", "vl-580L"}},
      {"Velmora", 1, "LABEL", {"VL-80 Label"}},
      {"Velmora", 1, "nothing", {}},
      // A brand without models lists nothing.
      {"Nobody", 2, "", {}},
  };
  Open();
  for (const auto& c : cases) {
    op.profile.Name = c.brand;
    // Brand and port kind are set before Enter because Enter refills the grid from them.
    op.SetupPortType = c.portType;
    PageOf<CFormPrinterMode2>().Enter();
    // An empty string is typed too, so the previous case's filter is cleared before the list is
    // read.
    ASSERT_TRUE(drv->Type("text_printer_mode2_find_key", c.filter)) << drv->LastError();
    EXPECT_EQ(Models("grid_printer_mode2"), c.listed) << c.brand << " " << c.portType << " " << c.filter;
  }
  // The filter stays with the page.
  PageOf<CFormPrinterMode2>().Enter();
  // The last case left the brand at "Nobody", which lists nothing by itself.
  EXPECT_TRUE(Models("grid_printer_mode2").empty());
}

// With port kind 2 and brand Velmora every model is listed in catalogue order, so rows 1 and 2 are
// VL-58 Receipt and vl-580L. VL-58 Receipt has configusbnetwork through its parent Base58, and
// Next leads to the tcpmon page with method 1. vl-580L lacks it, so Next leads to the special-IP
// page and sets method 3.
TEST_F(SetupPagesTest, NetworkModelChoiceLeadsByConfigurationOverUsb) {
  const struct {
    int row;
    const char* model;
    const char* page;
    int32_t method;
  } cases[] = {
      // configusbnetwork comes from the parent model.
      {1, "VL-58 Receipt", "form_printer_tcpmon", 1},
      {2, "vl-580L", "form_printer_tcpmon_special_ip", 3},
  };
  Open();
  op.SetupPortType = 2;
  for (const auto& c : cases) {
    // The method is reset each time so a value set by the previous case cannot satisfy the check.
    configTcpMonMethod = 1;
    PageOf<CFormPrinterMode2>().Enter();
    EXPECT_EQ(Shown(), "form_printer_mode2");
    ASSERT_TRUE(drv->ClickGridRow("grid_printer_mode2", c.row)) << drv->LastError();
    EXPECT_EQ(drv->ReadGrid("grid_printer_mode2").CheckedRows(), (std::vector<int>{c.row}));
    EXPECT_EQ(op.selection.modelName, c.model);
    // The stored ref resolves back to the same catalogue name, so name and record agree.
    EXPECT_EQ(catalogue::GetName(op.selection.ref), c.model);
    EXPECT_EQ(SetupString("SetupPrinter"), c.model);
    ASSERT_TRUE(drv->Click("btn_form_printer_mode2_next")) << drv->LastError();
    EXPECT_EQ(Shown(), c.page);
    EXPECT_EQ(configTcpMonMethod, c.method);
  }
  // The chosen model is checked again when the page is filled.
  PageOf<CFormPrinterMode2>().Enter();
  // Row 2 is checked because vl-580L was the last model chosen.
  EXPECT_EQ(drv->ReadGrid("grid_printer_mode2").CheckedRows(), (std::vector<int>{2}));
  ASSERT_TRUE(drv->Click("btn_form_printer_mode2_pre")) << drv->LastError();
  EXPECT_EQ(Shown(), "form_printer_port");
}

// Port kind 3 drops VL-T200 (bluetoothdriver="0") and VL-Adapter (btadapter="true"), while kind 4
// lists all five Velmora models. The filter ignores letter case here as on the other pages.
TEST_F(SetupPagesTest, BluetoothModelPageListsModelsWithABluetoothDriverAndNoAdapter) {
  const struct {
    int32_t portType;
    const char* filter;
    Names listed;
  } cases[] = {
      {3, "", {"VL-58 Receipt", "vl-580L", "VL-80 Label"}},
      {3, "VL-8", {"VL-80 Label"}},
      {4, "", {"VL-58 Receipt", "vl-580L", "VL-80 Label", "VL-T200", "VL-Adapter"}},
      {4, "ADAPTER", {"VL-Adapter"}},
  };
  Open();
  for (const auto& c : cases) {
    op.SetupPortType = c.portType;
    PageOf<CFormPrinterDriver>().Enter();
    EXPECT_EQ(Shown(), "form_printer_driver");
    ASSERT_TRUE(drv->Type("text_form_printer_driver_find_key", c.filter)) << drv->LastError();
    EXPECT_EQ(Models("grid_form_printer_driver"), c.listed) << c.portType << " " << c.filter;
  }
}

TEST_F(SetupPagesTest, BluetoothModelChoiceIsKeptWithoutBeingStored) {
  Open();
  op.SetupPortType = 3;
  PageOf<CFormPrinterDriver>().Enter();
  ASSERT_TRUE(drv->ClickGridRow("grid_form_printer_driver", 3)) << drv->LastError();
  EXPECT_EQ(op.selection.modelName, "VL-80 Label");
  EXPECT_EQ(catalogue::GetName(op.selection.ref), "VL-80 Label");
  EXPECT_EQ(SetupString("SetupPrinter"), "<none>");
  ASSERT_TRUE(drv->Click("btn_form_printer_driver_next")) << drv->LastError();
  EXPECT_EQ(Shown(), "form_printer_name");
  PageOf<CFormPrinterDriver>().Enter();
  EXPECT_EQ(drv->ReadGrid("grid_form_printer_driver").CheckedRows(), (std::vector<int>{3}));
  ASSERT_TRUE(drv->Click("btn_form_printer_driver_pre")) << drv->LastError();
  // Back from this page leads to the Bluetooth page, not the port page.
  EXPECT_EQ(Shown(), "form_printer_bluetooth");
}

// Both devices are Velmora models found on USB004 and USB005, neither flagged installed at first.
TEST_F(SetupPagesTest, CustomModelPageShowsConnectionAndQueueStateSortedByConnection) {
  AddDevice("VL-58 Receipt", "USB004", 0);
  AddDevice("VL-80 Label", "USB005", 0);
  // A queue on the device's driver and port serves it.
  AddQueue("Receipt", "VL-58 Receipt", "USB004");
  Open();
  PageOf<CFormCustomPrinterMode>().Enter();
  EXPECT_EQ(Shown(), "form_custom_printer_mode");
  ui::headless::GridState g = drv->ReadGrid("grid_custom_printer_mode");
  // Models without a device (empty connection column) come first.
  ASSERT_EQ(Models("grid_custom_printer_mode"),
            (Names{"vl-580L", "VL-T200", "VL-Adapter", "VL-58 Receipt", "VL-80 Label"}));
  // Row 1 is vl-580L, which has no device, so its port, connection and queue columns are all
  // empty.
  EXPECT_EQ(g.Text(1, 2), "");
  EXPECT_EQ(g.Text(1, 3), "");
  EXPECT_EQ(g.Text(1, 4), "");
  EXPECT_EQ(g.Text(4, 2), "USB004");
  EXPECT_EQ(g.Text(4, 3), "已连接");
  EXPECT_EQ(g.Color(4, 3), 0xFF0000FFu);
  EXPECT_EQ(g.Text(4, 4), "已安装");
  EXPECT_EQ(g.Color(4, 4), 0xFF0000FFu);
  EXPECT_EQ(g.Text(5, 4), "未安装");
  EXPECT_EQ(g.Color(5, 4), 0xFFFF0000u);
  // Filling the page writes the queue state back into the shared device list, turning the 0 given
  // by AddDevice into 1.
  EXPECT_EQ(devices.list[0].installed, 1);

  // The filter ignores letter case; "vl-8" matches only VL-80 Label, since it is not a substring
  // of "vl-580l".
  ASSERT_TRUE(drv->Type("text_custom_printer_mode_find_key", "vl-8")) << drv->LastError();
  EXPECT_EQ(Models("grid_custom_printer_mode"), (Names{"VL-80 Label"}));
  // Clearing the filter brings back all five rows.
  ASSERT_TRUE(drv->Type("text_custom_printer_mode_find_key", "")) << drv->LastError();
  EXPECT_EQ(Models("grid_custom_printer_mode").size(), 5u);
}

// Because of the connection sort, the single connected model, VL-58 Receipt, is row 5, and its
// queue makes it installed.
TEST_F(SetupPagesTest, CustomModelChoiceStoresModelAndPortAndBlocksAnInstalledDevice) {
  AddDevice("VL-58 Receipt", "USB004", 0);
  AddQueue("Receipt", "VL-58 Receipt", "USB004");
  Open();
  PageOf<CFormCustomPrinterMode>().Enter();
  const struct {
    int row;
    const char* model;
    const char* port;
    bool next;
  } clicks[] = {
      {5, "VL-58 Receipt", "USB004", false},
      {1, "vl-580L", "", true},
  };
  for (const auto& c : clicks) {
    ASSERT_TRUE(drv->ClickGridRow("grid_custom_printer_mode", c.row)) << drv->LastError();
    EXPECT_EQ(drv->ReadGrid("grid_custom_printer_mode").CheckedRows(), (std::vector<int>{c.row}));
    EXPECT_EQ(op.selection.modelName, c.model);
    EXPECT_EQ(op.selection.portName, c.port);
    EXPECT_EQ(catalogue::GetName(op.selection.ref), c.model);
    EXPECT_EQ(SetupString("SetupPrinter"), c.model);
    EXPECT_EQ(drv->State("btn_form_custom_printer_mode_next").enabled, c.next) << c.model;
  }
  // Filled again (the rescan), the chosen model stays checked.
  PageOf<CFormCustomPrinterMode>().Fill();
  EXPECT_EQ(drv->ReadGrid("grid_custom_printer_mode").CheckedRows(), (std::vector<int>{1}));
  ASSERT_TRUE(drv->Click("btn_form_custom_printer_mode_next")) << drv->LastError();
  EXPECT_EQ(Shown(), "form_custom_port");
  PageOf<CFormCustomPrinterMode>().Enter();
  ASSERT_TRUE(drv->Click("btn_form_custom_printer_mode_pre")) << drv->LastError();
  EXPECT_EQ(Shown(), "form_printer_port");
}

// Cancel on each page ends the toolkit's loop: Run returns 0 and the main window is no longer
// created.
TEST_F(SetupPagesTest, CancelOnTheModelPagesClosesTheWizard) {
  const struct {
    const char* page;
    const char* button;
  } cases[] = {
      {"form_printer_mode", "btn_form_printer_mode_cancel"},
      {"form_printer_mode2", "btn_form_printer_mode2_cancel"},
      {"form_printer_driver", "btn_form_printer_driver_cancel"},
      {"form_custom_printer_mode", "btn_form_custom_printer_mode_cancel"},
  };
  for (const auto& c : cases) {
    // The previous case destroyed the window, so a new one is opened each time.
    Reopen();
    ASSERT_TRUE(frame->SelectPage(c.page));
    ASSERT_TRUE(drv->Click(c.button)) << drv->LastError();
    EXPECT_EQ(drv->toolkit().Run(), 0) << c.page;
    EXPECT_FALSE(frame->IsCreated()) << c.page;
    // The quit is cleared so the next case's loop is not ended at once.
    drv->toolkit().ResetQuit();
  }
}

}  // namespace
}  // namespace velmora::wizard::test
