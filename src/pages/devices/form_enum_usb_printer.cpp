#include "pages/devices/form_enum_usb_printer.h"

#include "wizard/views/loading_frames.h"
#include "devices/printer_devices.h"
#include "devices/usb_printers.h"
#include "common/text.h"
#include "engine/operation_state.h"
#include "wizard/main_frame.h"

namespace velmora::pages {

void CFormEnumUsbPrinter::Init() {
  grid_ = Find<ui::Grid>(kEnumUsbPrinterGrid);
  if (grid_ != nullptr) grid_->SetColumnCellType(0, ui::CellType::CheckBox);
  wizard::AddLoadingFrames(Find<ui::AnimPicture>("pic_form_enum_usb_printer_loading"));
}

void CFormEnumUsbPrinter::Enter() {
  Scan();
  SelectSelf();
}

void CFormEnumUsbPrinter::Scan() {
  if (grid_ == nullptr || Frame() == nullptr) return;
  grid_->ClearRows();
  const engine::OperationState& op = State().op;
  // A list of its own: the shared one belongs to the setup road's pages.
  devices::CPrinterDevices devices;
  devices::EnumUsbPrinters(devices, devices::UsbScanContext{&op.catalogue, op.profile.Name, op.SetupPortType});
  for (const catalogue::DriverModelRecord& device : devices.list) {
    if (device.modelName != op.selection.modelName) continue;
    const int row = grid_->AppendRow();
    grid_->SetRowUserData(row, device.deviceInterfacePath);
    grid_->SetCellText(row, 1, device.modelName);
    grid_->SetCellText(row, 2, device.portName);
    // Each row is selected as it is added (the last one stays), its box ticked with it.
    grid_->UncheckAll(0);
    grid_->SetCellChecked(row, 0, true);
    grid_->SelectRow(row);
  }
  grid_->Refresh();
}

void CFormEnumUsbPrinter::Next() {
  if (grid_ == nullptr) return;
  const int row = grid_->SelectedRow();
  if (row < 1) return;
  // Only the network kinds go on from here (to the network configuration).
  if (Frame() == nullptr || Frame()->RouteFrom(PageName(), wizard::Move::Next) == nullptr) return;
  chosenDevicePath_ = grid_->RowUserData(row);
  Go(wizard::Move::Next);
}

void CFormEnumUsbPrinter::OnClick(const ui::Notify& notify) {
  if (grid_ != nullptr && notify.sender == grid_) {
    const int row = static_cast<int>(notify.wParam);
    if (row < 1 || row > grid_->DataRowCount()) return;
    grid_->UncheckAll(0);
    grid_->SetCellChecked(row, 0, true);
    grid_->SelectRow(row);
  } else if (notify.SenderIs("btn_form_enum_usb_printer_next")) {
    Next();
  } else if (notify.SenderIs("btn_form_enum_usb_printer_pre")) {
    Go(wizard::Move::Back);
  } else if (notify.SenderIs("btn_form_enum_usb_printer_cancel")) {
    CloseWizard();
  }
}

bool CFormEnumUsbPrinter::OnWindowMessage(ui::Message& message) {
  // Entering scans anyway: a change while another page is shown needs no walk.
  if (message.id == ui::kMsgDeviceChange && Frame() != nullptr && IsShown()) Scan();
  return false;
}

}  // namespace velmora::pages
