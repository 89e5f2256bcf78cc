/*
 * Lists the current manufacturer's catalogue models that pass the page's search text, marking each
 * model that matches a found device with its port, a connected cell and whether a queue is
 * installed. Choosing a row stores the model and that row's port in the selection and the setup
 * setting, and enables Next only when no installed device of the model is found. Leaving the page
 * in either direction stops the USB rescan timer first.
 */
#include "pages/setup/form_custom_printer_mode.h"

#include "base/translate.h"
#include "devices/usb_printers.h"
#include "engine/operation_state.h"
#include "wizard/main_frame.h"
#include "pages/setup/setup_lists.h"

namespace velmora::pages {

void CFormCustomPrinterMode::Init() {
  // The base page's Init runs first; next_ is looked up afterwards.
  CModelListPage::Init();
  next_ = Find<ui::Control>("btn_form_custom_printer_mode_next");
}

void CFormCustomPrinterMode::Fill() {
  if (grid_ == nullptr) return;
  grid_->ClearRows();
  const engine::OperationState& op = State().op;
  ForEachModel(op.catalogue, op.profile.Name, [&](const catalogue::CatalogueRef& ref) {
    std::string name = catalogue::GetName(ref);
    if (!PassesFilter(name, filter_)) return;
    int row = grid_->AppendRow();
    grid_->SetCellText(row, 1, name);
    // Rows without a matching device keep columns 2 to 4 empty.
    if (catalogue::DriverModelRecord* device = devices::FindDeviceByModel(State().devices, name)) {
      grid_->SetCellText(row, 2, device->portName);
      grid_->SetCellText(row, 3, base::Translate(kTextConnected));
      grid_->SetCellColor(row, 3, kColorGood);
      const bool installed = devices::IsPrinterInstalled(*device);
      grid_->SetCellText(row, 4, base::Translate(installed ? kTextInstalled : kTextNotInstalled));
      grid_->SetCellColor(row, 4, installed ? kColorGood : kColorBad);
    }
    if (name == op.selection.modelName) {
      grid_->SelectRow(row);
      grid_->SetCellChecked(row, 0, true);
    }
  });
  // Sorts on column 3, the connection column, once every row is in.
  grid_->SortRows(3, 0);
}

void CFormCustomPrinterMode::OnClick(const ui::Notify& notify) {
  engine::OperationState& op = State().op;
  if (notify.SenderIs("grid_custom_printer_mode")) {
    if (!ChooseModelRow(grid_, op)) return;
    // Column 2 is empty for a model with no device, so portName becomes empty then.
    op.selection.portName = grid_->CellText(grid_->CurrentRow(), 2);
    wizard::WriteSetupString(kSettingSetupPrinter, op.selection.modelName);
    // A plugged-in printer of this model that already has a queue cannot be set up
    // again from here.
    const catalogue::DriverModelRecord* device = devices::FindDeviceByModel(State().devices, op.selection.modelName);
    if (next_ != nullptr) next_->SetEnabled(device == nullptr || device->installed == 0);
  } else if (notify.SenderIs("btn_form_custom_printer_mode_next")) {
    StopRescan();
    Go(wizard::Move::Next);
  } else if (notify.SenderIs("btn_form_custom_printer_mode_pre")) {
    StopRescan();
    Go(wizard::Move::Back);
  } else if (notify.SenderIs("btn_form_custom_printer_mode_cancel")) {
    CloseWizard();
  }
}

// Stops the frame's USB rescan timer only when both the frame and the timer exist.
void CFormCustomPrinterMode::StopRescan() {
  if (Frame() == nullptr) return;
  if (wizard::CUsbRescan* rescan = Frame()->UsbRescan()) rescan->StopRescanTimer();
}

}  // namespace velmora::pages
