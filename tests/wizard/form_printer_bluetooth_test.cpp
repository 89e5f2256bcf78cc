// The Bluetooth page: the search thread's finds through message 1127, one row per
// printer, the tick copying the printer into the selection, and the search flag that
// Back, Next and Cancel lower.
#include "device_pages_fixture.h"
#include "pages/devices/form_printer_bluetooth.h"

namespace velmora::wizard::test {
namespace {

using pages::CFormPrinterBluetooth;
using pages::kBluetoothGrid;

class BluetoothPageTest : public DevicePagesTest {
 protected:
  CFormPrinterBluetooth& Bluetooth() { return Page<CFormPrinterBluetooth>(); }
  // Pumps until the page has taken `finds` more finds of the search thread.
  void WaitForFinds(int finds) {
    const int target = Bluetooth().FindsReceived() + finds;
    ASSERT_TRUE(drv->PumpUntil([&] { return Bluetooth().FindsReceived() >= target; }));
  }
};

TEST_F(BluetoothPageTest, APrinterFoundAgainAndAgainIsListedOnce) {
  AddBluetooth({BluetoothPrinter("0011223344AA", "Printer A"),
                BluetoothPrinter("0011223344AB", "Phone", 0x5A020C),  // not a printer
                BluetoothPrinter("0011223344AC", "")});              // no name
  op.SetupPortType = base::kPortBluetooth;
  Open();
  Bluetooth().Enter();
  EXPECT_EQ(Current(), "form_printer_bluetooth");
  EXPECT_TRUE(Bluetooth().Searching());
  WaitForFinds(6);  // three rounds of the two printers
  const auto grid = drv->ReadGrid(kBluetoothGrid);
  ASSERT_EQ(grid.rows.size(), 1u);
  EXPECT_EQ(grid.Text(1, 1), "Printer A");
  EXPECT_EQ(grid.Text(1, 2), "0011223344AA");
  EXPECT_EQ(grid.rows[0].tag, 0);
  ASSERT_EQ(devices.list.size(), 1u);
  EXPECT_EQ(devices.list[0].bluetoothAddress, "0011223344AA");
  EXPECT_EQ(drv->State("pic_loading_search_bluetooth").count, 8);
}

TEST_F(BluetoothPageTest, ATickCopiesThePrinterIntoTheSelection) {
  AddBluetooth({BluetoothPrinter("0011223344AA", "Printer A"), BluetoothPrinter("A0B0C0D0E0F0", "Printer B")});
  Open();
  op.selection.modelName = "ModelA";
  Bluetooth().Enter();
  WaitForFinds(2);
  ASSERT_EQ(drv->ReadGrid(kBluetoothGrid).rows.size(), 2u);
  ASSERT_TRUE(drv->ClickGridRow(kBluetoothGrid, 1)) << drv->LastError();
  ASSERT_TRUE(drv->ClickGridRow(kBluetoothGrid, 2)) << drv->LastError();
  EXPECT_EQ(drv->ReadGrid(kBluetoothGrid).CheckedRows(), std::vector<int>{2});
  EXPECT_EQ(op.selection.modelName, "Printer B");
  EXPECT_EQ(op.selection.bluetoothAddress, "A0B0C0D0E0F0");
  EXPECT_EQ(op.selection.bluetoothInfo.address, 0xA0B0C0D0E0F0ull);
  EXPECT_EQ(op.selection.bluetoothInfo.name, "Printer B");
}

TEST_F(BluetoothPageTest, LeavingAndEnteringAgainStartsWithAnEmptyList) {
  AddBluetooth({BluetoothPrinter("0011223344AA", "Printer A")});
  Open();
  Bluetooth().Enter();
  WaitForFinds(1);
  ASSERT_EQ(drv->ReadGrid(kBluetoothGrid).rows.size(), 1u);
  ASSERT_TRUE(drv->Click("btn_form_printer_bluetooth_pre"));
  EXPECT_EQ(Current(), "form_printer_port");
  EXPECT_FALSE(Bluetooth().Searching());

  // The printer is gone now: entering again shows nothing, and finds nothing.
  AddBluetooth({});
  Bluetooth().Enter();
  EXPECT_TRUE(Bluetooth().Searching());
  EXPECT_TRUE(drv->ReadGrid(kBluetoothGrid).rows.empty());
  EXPECT_TRUE(devices.list.empty());
  drv->Pump();
  EXPECT_TRUE(drv->ReadGrid(kBluetoothGrid).rows.empty());
}

// Each button of the road lowers the search flag; the thread then ends.
TEST_F(BluetoothPageTest, BackNextAndCancelLowerTheSearchFlag) {
  const struct {
    const char* button;
    const char* page;  // "" = the wizard closes
  } cases[] = {
      {"btn_form_printer_bluetooth_pre", "form_printer_port"},
      {"btn_form_printer_bluetooth_next", "form_printer_driver"},
      {"btn_form_printer_bluetooth_cancel", ""},
  };
  AddBluetooth({BluetoothPrinter("0011223344AA", "Printer A")});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    Open();
    Bluetooth().Enter();
    WaitForFinds(1);
    ASSERT_TRUE(drv->Click(c.button)) << drv->LastError();
    EXPECT_FALSE(Bluetooth().Searching());
    drv->Pump();
    if (*c.page != '\0') {
      EXPECT_EQ(Current(), c.page);
    } else {
      EXPECT_FALSE(frame->IsCreated());
      drv->toolkit().ResetQuit();
    }
    // A find that was on its way when the flag went down is not taken.
    devices.list.clear();
    drv->Pump();
    EXPECT_TRUE(devices.list.empty());
    CloseFrame();  // the page waits for its thread
  }
}

}  // namespace
}  // namespace velmora::wizard::test
