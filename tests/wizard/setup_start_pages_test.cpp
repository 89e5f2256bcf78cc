// The start, manufacturer and port pages: the first choice, the manufacturer list and
// its single-manufacturer shortcut, the port options each brand offers, the preselected
// port kind, the settings written and where Next and Back lead.
#include <set>
#include <string>
#include <vector>

#include "pages/setup/form_main.h"
#include "pages/setup/form_printer_manufacturer.h"
#include "pages/setup/form_printer_port.h"
#include "setup_pages_fixture.h"

namespace velmora::wizard::test {
namespace {

// At window start SetupMode becomes 2 when any installed driver's name equals, letter case
// included, a model of the current brand (Velmora), and 0 otherwise. Base58 belongs to the Native
// section and MX-100 to Morvex, so neither counts.
TEST_F(SetupPagesTest, StartPageChoosesDeleteOnlyForAnExactlyNamedInstalledModelDriver) {
  const struct {
    std::vector<std::string> drivers;
    int32_t mode;
    const char* option;
  } cases[] = {
      {{}, 0, "chk_install_driver"},
      {{"VL-58 Receipt"}, 2, "chk_uninstall_driver"},
      {{"Other Driver", "VL-T200"}, 2, "chk_uninstall_driver"},
      // Another letter case is another driver.
      {{"vl-58 receipt"}, 0, "chk_install_driver"},
      // A model of another brand, and the parent model, do not count.
      {{"MX-100", "Base58"}, 0, "chk_install_driver"},
  };
  for (const auto& c : cases) {
    // Drivers are cleared each time so drivers from an earlier case do not count.
    RemoveDrivers();
    for (const std::string& d : c.drivers) AddDriver(d);
    // The value is chosen while the window starts, hence the set-up before Reopen.
    op.SetupMode = 1;  // what the registry said at start never decides
    Reopen();
    SCOPED_TRACE(c.drivers.empty() ? "none" : c.drivers.front());
    EXPECT_EQ(Shown(), "form_main");
    EXPECT_EQ(op.SetupMode, c.mode);
    EXPECT_EQ(SetupInt("SetupMode"), c.mode);
    // Exactly one of the three options is checked, the one matching the chosen mode.
    for (const char* o : {"chk_install_driver", "chk_update_driver", "chk_uninstall_driver"})
      EXPECT_EQ(drv->State(o).checked, std::string(o) == c.option) << o;
  }
}

// A click writes both op.SetupMode and the registry at once, and Next follows the mode. Install
// skips the manufacturer page because the fixture's document lists one manufacturer besides
// Native.
TEST_F(SetupPagesTest, StartPageOptionsWriteSetupModeAndNextFollowsIt) {
  const struct {
    const char* option;
    int32_t mode;
    const char* page;  // with a single manufacturer the manufacturer page is passed
  } cases[] = {
      {"chk_install_driver", 0, "form_printer_port"},
      {"chk_update_driver", 1, "form_update_driver"},
      {"chk_uninstall_driver", 2, "form_delete_printer"},
  };
  Open();
  for (const auto& c : cases) {
    // Enter makes the start page current again after the previous case's Next left it.
    PageOf<CFormMain>().Enter();
    ASSERT_TRUE(drv->Click(c.option)) << drv->LastError();
    EXPECT_EQ(op.SetupMode, c.mode) << c.option;
    EXPECT_EQ(SetupInt("SetupMode"), c.mode) << c.option;
    ASSERT_TRUE(drv->Click("btn_form_main_next")) << drv->LastError();
    EXPECT_EQ(Shown(), c.page) << c.option;
  }
  // Entering again shows SetupMode's option without writing anything.
  op.SetupMode = 1;
  PageOf<CFormMain>().Enter();
  EXPECT_TRUE(drv->State("chk_update_driver").checked);
  EXPECT_FALSE(drv->State("chk_uninstall_driver").checked);
  // The registry still holds 2 from the last click, so Enter wrote nothing.
  EXPECT_EQ(SetupInt("SetupMode"), 2);
  op.SetupMode = 7;
  PageOf<CFormMain>().Enter();
  // A SetupMode of 7 matches no option and leaves the earlier check as it was.
  EXPECT_TRUE(drv->State("chk_update_driver").checked);
}

// Install's Next replaces the selection with a fresh one that keeps only modelName. Printer name,
// port and flags are cleared, and pin is set to 6729 rather than emptied.
TEST_F(SetupPagesTest, InstallStartsFromAFreshSelectionThatKeepsTheModel) {
  Open();
  op.selection.modelName = "VL-58 Receipt";
  op.selection.printerName = "VL-58 Receipt(1)";
  op.selection.portName = "USB001";
  op.selection.installed = 1;
  op.selection.foundByUsbScan = 1;
  op.selection.pin = "0000";
  ASSERT_TRUE(drv->Click("chk_install_driver")) << drv->LastError();
  ASSERT_TRUE(drv->Click("btn_form_main_next")) << drv->LastError();
  EXPECT_EQ(op.selection.modelName, "VL-58 Receipt");
  EXPECT_EQ(op.selection.printerName, "");
  EXPECT_EQ(op.selection.portName, "");
  EXPECT_EQ(op.selection.installed, 0);
  EXPECT_EQ(op.selection.foundByUsbScan, 0);
  EXPECT_EQ(op.selection.pin, "6729");
}

// Only a name exactly equal to "Native" is left out; "NativeX" and "native" stay. With one name
// listed, Next from the start page passes straight to the port page, and with several the
// manufacturer page is shown.
TEST_F(SetupPagesTest, ManufacturerPageListsEveryProfileButNativeAndSkipsItselfForOne) {
  const struct {
    std::vector<std::string> profiles;
    std::vector<std::string> listed;
    const char* shown;  // after entering
  } cases[] = {
      {{"Native", "Velmora"}, {"Velmora"}, "form_printer_port"},
      {{"Velmora"}, {"Velmora"}, "form_printer_port"},
      {{"Native", "NativeX", "Velmora", "native"}, {"NativeX", "Velmora", "native"}, "form_printer_manufacturer"},
  };
  Open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.profiles.back());
    LoadProfiles(ProfileDocumentXml(c.profiles));
    // Mode 0 is set so Next takes the install road, which goes through the manufacturer page.
    op.SetupMode = 0;
    PageOf<CFormMain>().Enter();
    ASSERT_TRUE(drv->Click("btn_form_main_next")) << drv->LastError();
    // The grid is filled even when its page is passed over.
    EXPECT_EQ(Models("grid_printer_manufacturer"), c.listed);
    EXPECT_EQ(Shown(), c.shown);
  }
  // The single manufacturer was stored.
  EXPECT_EQ(SetupString("Manufacturer"), "Velmora");
}

// Next replaces the whole op.profile with the document's entry of the checked name, Remark
// included. It stores the name in the registry and in the fixture's manufacturer field. It then
// preselects the profile's port kind (2, the wired option).
TEST_F(SetupPagesTest, ManufacturerChoiceReplacesTheProfileAndIsRemembered) {
  LoadProfiles("<Manufacturers><Manufacturer><Name>Native</Name></Manufacturer>"
               "<Manufacturer><Name>Velmora</Name><DefaultSetupPortType>6</DefaultSetupPortType></Manufacturer>"
               "<Manufacturer><Name>Morvex</Name><Remark>net</Remark><DefaultSetupPortType>2</DefaultSetupPortType>"
               "</Manufacturer></Manufacturers>");
  // This is the remembered manufacturer, which decides the row checked on entry.
  manufacturer = "Morvex";
  Open();
  PageOf<CFormPrinterManufacturer>().Enter();
  EXPECT_EQ(Shown(), "form_printer_manufacturer");
  // Native is left out, so Morvex is row 2.
  EXPECT_EQ(Models("grid_printer_manufacturer"), (std::vector<std::string>{"Velmora", "Morvex"}));
  // The remembered manufacturer is checked.
  EXPECT_EQ(drv->ReadGrid("grid_printer_manufacturer").CheckedRows(), (std::vector<int>{2}));
  // A click is a single choice.
  ASSERT_TRUE(drv->ClickGridRow("grid_printer_manufacturer", 1)) << drv->LastError();
  EXPECT_EQ(drv->ReadGrid("grid_printer_manufacturer").CheckedRows(), (std::vector<int>{1}));
  ASSERT_TRUE(drv->ClickGridRow("grid_printer_manufacturer", 2)) << drv->LastError();
  EXPECT_EQ(drv->ReadGrid("grid_printer_manufacturer").CheckedRows(), (std::vector<int>{2}));
  ASSERT_TRUE(drv->Click("btn_form_printer_manufacturer_next")) << drv->LastError();
  EXPECT_EQ(Shown(), "form_printer_port");
  EXPECT_EQ(op.profile.Name, "Morvex");
  EXPECT_EQ(op.profile.Remark, "net");
  EXPECT_EQ(SetupString("Manufacturer"), "Morvex");
  EXPECT_EQ(manufacturer, "Morvex");
  // The profile's port kind is preselected.
  EXPECT_TRUE(drv->State("chk_port_net_lan").checked);

  // Back leads to the start page; with nothing checked the profile stays and the
  // wizard still goes on.
  ASSERT_TRUE(drv->Click("btn_form_printer_port_pre")) << drv->LastError();
  EXPECT_EQ(Shown(), "form_main");
  // A remembered name that matches no row leaves nothing checked, and Next then keeps the current
  // profile.
  manufacturer = "Nobody";
  PageOf<CFormPrinterManufacturer>().Enter();
  EXPECT_TRUE(drv->ReadGrid("grid_printer_manufacturer").CheckedRows().empty());
  ASSERT_TRUE(drv->Click("btn_form_printer_manufacturer_next")) << drv->LastError();
  EXPECT_EQ(Shown(), "form_printer_port");
  EXPECT_EQ(op.profile.Name, "Morvex");
  ASSERT_TRUE(drv->Click("btn_form_printer_port_pre")) << drv->LastError();
  PageOf<CFormPrinterManufacturer>().Enter();
  // Back from the manufacturer page also returns to the start page.
  ASSERT_TRUE(drv->Click("btn_form_printer_manufacturer_pre")) << drv->LastError();
  EXPECT_EQ(Shown(), "form_main");
}

// If the checked name vanished from the document before Next, only op.profile.Name changes and the
// other profile fields stay.
TEST_F(SetupPagesTest, AManufacturerMissingFromTheDocumentOnlyRenamesTheProfile) {
  LoadProfiles(ProfileDocumentXml({"Velmora", "Ghost"}));
  Open();
  op.profile.Remark = "kept";
  op.profile.Name = "Velmora";
  // "Ghost" is listed from the document, which then loses it.
  PageOf<CFormPrinterManufacturer>().Enter();
  ASSERT_TRUE(drv->ClickGridRow("grid_printer_manufacturer", 2)) << drv->LastError();
  LoadProfiles(ProfileDocumentXml({"Velmora"}));
  // Next is called directly so the changed document is read without re-entering the page.
  PageOf<CFormPrinterManufacturer>().Next();
  EXPECT_EQ(op.profile.Name, "Ghost");
  EXPECT_EQ(op.profile.Remark, "kept");
}

// The seven port options in the order of their kinds, checked against each brand's set.
const char* const kAllPorts[] = {"chk_port_usb",        "chk_port_net_wifi",        "chk_port_net_lan",
                                 "chk_port_blue_tooth_adapter", "chk_port_blue_tooth", "chk_port_parallel_serial",
                                 "chk_port_custom"};

// The shown set is decided by exact brand name: Velmora and unknown names (Tessavrine, lowercase
// "hollisbrook") see every option, and the others see a subset. The hint label hides only for
// Morvex and Tessavrine. Every option shown is also enabled.
TEST_F(SetupPagesTest, EachBrandSeesOnlyItsPortOptionsAndHint) {
  const struct {
    const char* brand;
    std::set<std::string> shown;
    bool hint;
  } cases[] = {
      {"Velmora", {std::begin(kAllPorts), std::end(kAllPorts)}, true},
      {"Hollisbrook", {"chk_port_usb", "chk_port_custom"}, true},
      {"Candoria", {"chk_port_usb", "chk_port_custom"}, true},
      {"CandoriaA4O", {"chk_port_usb", "chk_port_custom"}, true},
      {"Quorvy", {"chk_port_usb", "chk_port_blue_tooth", "chk_port_custom"}, true},
      {"Pelloric", {"chk_port_usb", "chk_port_blue_tooth", "chk_port_custom"}, true},
      {"Morvex",
       {"chk_port_usb", "chk_port_net_wifi", "chk_port_net_lan", "chk_port_blue_tooth", "chk_port_custom"},
       false},
      {"Tessavrine", {std::begin(kAllPorts), std::end(kAllPorts)}, false},
      // Brand names compare exactly.
      {"hollisbrook", {std::begin(kAllPorts), std::end(kAllPorts)}, true},
  };
  Open();
  for (const auto& c : cases) {
    op.profile.Name = c.brand;
    PageOf<CFormPrinterPort>().Enter();
    EXPECT_EQ(Shown(), "form_printer_port");
    for (const char* o : kAllPorts) {
      EXPECT_EQ(drv->State(o).visible, c.shown.count(o) == 1) << c.brand << " " << o;
      if (c.shown.count(o)) {
        EXPECT_TRUE(drv->State(o).enabled) << c.brand << " " << o;
      }
    }
    EXPECT_EQ(drv->State("label_form_printer_port_msg2").visible, c.hint) << c.brand;
  }
}

TEST_F(SetupPagesTest, TheBrandAtStartHidesItsPortsFromTheFirstVisit) {
  op.profile.Name = "Hollisbrook";
  Open();
  // The port page is not shown yet, so ownVisible reads the control's own flag, already set when
  // the window started.
  EXPECT_FALSE(drv->State("chk_port_net_lan").ownVisible);
  EXPECT_TRUE(drv->State("chk_port_usb").ownVisible);
}

// A profile default other than -1 overrides SetupPortType and the check on each Enter, so the
// user's USB click is undone on return. Preselecting leaves the registry value missing (-100 is
// the fixture's fallback).
TEST_F(SetupPagesTest, DefaultPortTypeOfTheProfilePreselectsOnEveryVisit) {
  op.profile.DefaultSetupPortType = 2;
  Open();
  PageOf<CFormPrinterPort>().Enter();
  EXPECT_TRUE(drv->State("chk_port_net_lan").checked);
  EXPECT_EQ(op.SetupPortType, 2);
  // Preselecting writes nothing; the user's choice does.
  EXPECT_EQ(SetupInt("SetupPortType"), -100);
  ASSERT_TRUE(drv->Click("chk_port_usb")) << drv->LastError();
  EXPECT_EQ(op.SetupPortType, 0);
  EXPECT_EQ(SetupInt("SetupPortType"), 0);
  ASSERT_TRUE(drv->Click("btn_form_printer_port_pre")) << drv->LastError();
  PageOf<CFormPrinterPort>().Enter();
  EXPECT_TRUE(drv->State("chk_port_net_lan").checked);
  EXPECT_FALSE(drv->State("chk_port_usb").checked);
  EXPECT_EQ(op.SetupPortType, 2);

  // Without a default the last choice stays; a value outside the kinds selects nothing.
  op.profile.DefaultSetupPortType = -1;
  op.SetupPortType = 5;
  PageOf<CFormPrinterPort>().Enter();
  EXPECT_TRUE(drv->State("chk_port_parallel_serial").checked);
  op.SetupPortType = 9;
  PageOf<CFormPrinterPort>().Enter();
  EXPECT_TRUE(drv->State("chk_port_parallel_serial").checked);
  EXPECT_EQ(op.SetupPortType, 9);
}

// The kinds run 0 to 6 in option order. Only 5 and 6 set devices.changed on Next, and wired and
// Wi-Fi share a page, as do parallel/serial and custom.
TEST_F(SetupPagesTest, PortOptionsWriteTheirKindAndNextGoesToItsPage) {
  const struct {
    const char* option;
    int32_t kind;
    const char* page;
  } cases[] = {
      {"chk_port_usb", 0, "form_printer_search"},
      {"chk_port_net_wifi", 1, "form_printer_mode2"},
      {"chk_port_net_lan", 2, "form_printer_mode2"},
      {"chk_port_blue_tooth", 3, "form_printer_bluetooth"},
      {"chk_port_blue_tooth_adapter", 4, "form_printer_search"},
      {"chk_port_parallel_serial", 5, "form_custom_printer_mode"},
      {"chk_port_custom", 6, "form_custom_printer_mode"},
  };
  Open();
  for (const auto& c : cases) {
    // The flag is cleared before each case so only this Next can set it.
    devices.changed = 0;
    op.SetupPortType = -1;  // nothing preselected: every click is a change
    PageOf<CFormPrinterPort>().Enter();
    ASSERT_TRUE(drv->Click(c.option)) << drv->LastError();
    EXPECT_EQ(op.SetupPortType, c.kind) << c.option;
    EXPECT_EQ(SetupInt("SetupPortType"), c.kind) << c.option;
    ASSERT_TRUE(drv->Click("btn_form_printer_port_next")) << drv->LastError();
    EXPECT_EQ(Shown(), c.page) << c.option;
    // The custom kinds ask the rescan to refresh the list they show.
    EXPECT_EQ(devices.changed, c.kind >= 5 ? 1 : 0) << c.option;
  }
  // The model pages were filled on the way.
  EXPECT_FALSE(Models("grid_printer_mode2").empty());
  EXPECT_FALSE(Models("grid_custom_printer_mode").empty());
}

// Starting from the fixture's state, a single manufacturer and install mode, the whole road writes
// the three registry settings.
TEST_F(SetupPagesTest, SingleManufacturerRoadFromTheStartToTheSearchPage) {
  Open();
  EXPECT_EQ(Shown(), "form_main");
  ASSERT_TRUE(drv->Click("btn_form_main_next")) << drv->LastError();
  // The only manufacturer is chosen without showing its page.
  EXPECT_EQ(Shown(), "form_printer_port");
  EXPECT_TRUE(drv->State("chk_port_usb").checked);
  // USB is already checked, so custom is clicked first to make the USB click a change; only then
  // is kind 0 written.
  ASSERT_TRUE(drv->Click("chk_port_custom")) << drv->LastError();
  ASSERT_TRUE(drv->Click("chk_port_usb")) << drv->LastError();
  ASSERT_TRUE(drv->Click("btn_form_printer_port_next")) << drv->LastError();
  EXPECT_EQ(Shown(), "form_printer_search");
  EXPECT_EQ(SetupInt("SetupMode"), 0);
  EXPECT_EQ(SetupString("Manufacturer"), "Velmora");
  EXPECT_EQ(SetupInt("SetupPortType"), 0);
}

TEST_F(SetupPagesTest, CancelOnTheseFirstPagesClosesTheWizard) {
  const struct {
    const char* page;
    const char* button;
  } cases[] = {
      {"form_main", "btn_form_main_cancel"},
      {"form_printer_manufacturer", "btn_form_printer_manufacturer_cancel"},
      {"form_printer_port", "btn_form_printer_port_cancel"},
  };
  // Two manufacturers make the manufacturer page a real stop, so its Cancel button can be reached.
  LoadProfiles(ProfileDocumentXml({"Velmora", "Morvex"}));
  for (const auto& c : cases) {
    // Each case opens a new window because the previous Cancel destroyed it.
    Reopen();
    ASSERT_TRUE(frame->SelectPage(c.page));
    ASSERT_TRUE(drv->Click(c.button)) << drv->LastError();
    EXPECT_EQ(drv->toolkit().Run(), 0) << c.page;
    EXPECT_FALSE(frame->IsCreated()) << c.page;
    // The quit is cleared so the next case's loop runs.
    drv->toolkit().ResetQuit();
  }
}

}  // namespace
}  // namespace velmora::wizard::test
