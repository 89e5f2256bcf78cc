// The USB printer list: only the chosen model's printers, its own device list, the
// device-change message, and Next handing the chosen printer on by port kind.
#include "device_pages_fixture.h"
#include "pages/devices/form_enum_usb_printer.h"

namespace velmora::wizard::test {
namespace {

using pages::CFormEnumUsbPrinter;
using pages::kEnumUsbPrinterGrid;

// Fixture for the USB printer list; every test starts with ModelA chosen and the LAN kind unless
// it overrides them.
class UsbListTest : public DevicePagesTest {
 protected:
  UsbListTest() {
    op.selection.modelName = "ModelA";
    op.SetupPortType = base::kPortNetLan;
  }
  CFormEnumUsbPrinter& List() { return Page<CFormEnumUsbPrinter>(); }
  // Column 2 holds the port name and column 1 the model name.
  std::vector<std::string> Ports() {
    std::vector<std::string> out;
    const auto grid = drv->ReadGrid(kEnumUsbPrinterGrid);
    for (int row = 1; row <= static_cast<int>(grid.rows.size()); ++row) out.push_back(grid.Text(row, 2));
    return out;
  }
};

// USB002 carries ModelB's id and is left out; each row's user data is the interface path that the
// device walk gives its port, and the last row ends up both selected and checked.
TEST_F(UsbListTest, ListsOnlyThePrintersOfTheChosenModelWithTheLastOneSelected) {
  Plug("USB001", kModelAId);
  Plug("USB002", kModelBId);  // another model of the catalogue
  Plug("USB003", kModelAId);
  Open();
  List().Enter();
  EXPECT_EQ(Current(), "form_enum_usb_printer");
  const auto grid = drv->ReadGrid(kEnumUsbPrinterGrid);
  ASSERT_EQ(grid.rows.size(), 2u);
  EXPECT_EQ(grid.Text(1, 1), "ModelA");
  EXPECT_EQ(grid.Text(1, 2), "USB001");
  EXPECT_EQ(grid.Text(2, 2), "USB003");
  EXPECT_EQ(grid.rows[0].userData, InterfacePath("USB001"));
  EXPECT_EQ(grid.rows[1].userData, InterfacePath("USB003"));
  EXPECT_FALSE(grid.rows[1].userData.empty());
  EXPECT_EQ(grid.selectedRow, 2);
  EXPECT_EQ(grid.CheckedRows(), std::vector<int>{2});
  // The shared device list is not touched.
  EXPECT_TRUE(devices.list.empty());
  EXPECT_EQ(drv->State("pic_form_enum_usb_printer_loading").count, 8);
}

// Plugging in alone changes nothing; the device-change message rescans only while this page is
// shown, and SendWindowMessage returning false means the message was seen but not consumed.
TEST_F(UsbListTest, TheDeviceChangeMessageRescansWhileThePageIsShown) {
  Open();
  List().Enter();
  EXPECT_TRUE(Ports().empty());
  Plug("USB001", kModelAId);
  EXPECT_TRUE(Ports().empty());  // nothing without the message
  EXPECT_FALSE(drv->SendWindowMessage(ui::kMsgDeviceChange));  // seen, not consumed
  EXPECT_EQ(Ports(), std::vector<std::string>{"USB001"});
  Unplug("USB001");
  drv->SendWindowMessage(ui::kMsgDeviceChange);
  EXPECT_TRUE(Ports().empty());

  // On another page the list waits for the next entering.
  frame->SelectPage("form_printer_tcpmon");
  Plug("USB002", kModelAId);
  drv->SendWindowMessage(ui::kMsgDeviceChange);
  EXPECT_TRUE(Ports().empty());
  List().Enter();
  EXPECT_EQ(Ports(), std::vector<std::string>{"USB002"});
}

// Only the WiFi and LAN kinds move to form_config_network and record row 1's interface path; the
// other kinds stay on the page and leave the path empty.
TEST_F(UsbListTest, NextHandsTheChosenPrinterToTheNetworkConfigurationForTheNetworkKinds) {
  const struct {
    int32_t kind;
    bool moves;
  } cases[] = {
      {base::kPortNetWifi, true}, {base::kPortNetLan, true}, {base::kPortUsb, false},
      {base::kPortBluetooth, false}, {base::kPortCustom, false},
  };
  Plug("USB001", kModelAId);
  Plug("USB002", kModelAId);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    op.SetupPortType = c.kind;
    Open();
    List().Enter();
    ASSERT_TRUE(drv->ClickGridRow(kEnumUsbPrinterGrid, 1)) << drv->LastError();
    EXPECT_EQ(drv->ReadGrid(kEnumUsbPrinterGrid).CheckedRows(), std::vector<int>{1});
    ASSERT_TRUE(drv->Click("btn_form_enum_usb_printer_next")) << drv->LastError();
    EXPECT_EQ(Current(), c.moves ? "form_config_network" : "form_enum_usb_printer");
    EXPECT_EQ(List().ChosenDevicePath(), c.moves ? InterfacePath("USB001") : "");
    CloseFrame();
  }
}

// With an empty list Next stays put and chooses nothing, Back leads to form_printer_tcpmon, and
// Cancel destroys the frame.
TEST_F(UsbListTest, WithoutAPrinterNextDoesNothingBackAndCancelLeave) {
  Open();
  List().Enter();
  ASSERT_TRUE(drv->Click("btn_form_enum_usb_printer_next"));
  EXPECT_EQ(Current(), "form_enum_usb_printer");
  EXPECT_EQ(List().ChosenDevicePath(), "");
  ASSERT_TRUE(drv->Click("btn_form_enum_usb_printer_pre"));
  EXPECT_EQ(Current(), "form_printer_tcpmon");
  List().Enter();
  ASSERT_TRUE(drv->Click("btn_form_enum_usb_printer_cancel"));
  drv->Pump();
  EXPECT_FALSE(frame->IsCreated());
  drv->toolkit().ResetQuit();
}

}  // namespace
}  // namespace velmora::wizard::test
