/*
 * Shows the found printers held in State().devices.list in a virtual grid: the row count follows
 * the list, and OnDrawItem fills row N from list entry N-1. Drawing and clicking both copy the
 * matching device into the selection and enable Next only for a printer not yet installed. Leaving
 * in either direction stops the USB rescan timer.
 */
#include "pages/setup/form_printer_mode.h"

#include <string>

#include "base/translate.h"
#include "engine/operation_state.h"
#include "wizard/main_frame.h"
#include "pages/setup/setup_lists.h"

namespace velmora::pages {

void CFormPrinterMode::Init() {
  grid_ = Find<ui::Grid>("grid_printer_mode");
  next_ = Find<ui::Control>("btn_form_printer_mode_next");
  // The grid is virtual: its rows are filled by OnDrawItem.
  if (grid_ != nullptr) grid_->SetVirtual(true);
  UseCheckColumn(grid_);
}

void CFormPrinterMode::Enter() {
  RefreshRows();
  SelectSelf();
}

void CFormPrinterMode::RefreshRows() {
  if (grid_ == nullptr) return;
  grid_->SetVirtualRowCount(static_cast<int>(State().devices.list.size()));
  grid_->Refresh();
}

void CFormPrinterMode::OnDrawItem(const ui::Notify& notify) {
  if (grid_ == nullptr || !notify.SenderIs("grid_printer_mode")) return;
  const int row = static_cast<int>(notify.wParam);
  auto& list = State().devices.list;
  // Rows are 1-based; a row past the end of the list is skipped.
  if (row < 1 || static_cast<size_t>(row) > list.size()) return;
  const catalogue::DriverModelRecord& device = list[static_cast<size_t>(row - 1)];
  std::string shown = catalogue::GetCustomName(device.ref);
  // A non-empty custom catalogue name is shown in place of the model name.
  grid_->SetCellText(row, 1, shown.empty() ? device.modelName : shown);
  grid_->SetCellText(row, 2, device.portName);
  grid_->SetCellText(row, 3, base::Translate(device.installed ? kTextInstalled : kTextNotInstalled));
  grid_->SetCellColor(row, 3, device.installed ? kColorGood : kColorBad);
  engine::OperationState& op = State().op;
  const bool chosen = device.modelName == op.selection.modelName;
  grid_->SetCellChecked(row, 0, chosen);
  if (chosen) {
    grid_->SelectRow(row);
    // Drawing the chosen row also refreshes the whole selection from the device, so its port and
    // installed state follow the current list.
    op.selection = device;
    // The chosen printer can go on only when no queue serves it yet.
    if (next_ != nullptr) next_->SetEnabled(device.installed == 0);
  }
}

void CFormPrinterMode::OnClick(const ui::Notify& notify) {
  if (grid_ != nullptr && notify.SenderIs("grid_printer_mode")) {
    const int row = grid_->CurrentRow();
    auto& list = State().devices.list;
    if (row < 1 || static_cast<size_t>(row) > list.size()) return;
    // The tick moves to this row alone before the selection is replaced.
    SingleChoice(*grid_, row);
    const catalogue::DriverModelRecord& device = list[static_cast<size_t>(row - 1)];
    State().op.selection = device;
    wizard::WriteSetupString(kSettingSetupPrinter, device.modelName);
    // A printer that already has a queue cannot be set up again from here.
    if (next_ != nullptr) next_->SetEnabled(device.installed == 0);
  } else if (notify.SenderIs("btn_form_printer_mode_next")) {
    StopRescan();
    Go(wizard::Move::Next);
  } else if (notify.SenderIs("btn_form_printer_mode_pre")) {
    StopRescan();
    Go(wizard::Move::Back);
  } else if (notify.SenderIs("btn_form_printer_mode_cancel")) {
    CloseWizard();
  }
}

void CFormPrinterMode::StopRescan() {
  if (Frame() == nullptr) return;
  if (wizard::CUsbRescan* rescan = Frame()->UsbRescan()) rescan->StopRescanTimer();
}

}  // namespace velmora::pages
