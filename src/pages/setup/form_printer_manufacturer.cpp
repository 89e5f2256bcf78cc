/*
 * Presents the profile document's manufacturers as a single-choice grid. Enter rebuilds the rows,
 * ticking the manufacturer already stored in the state, and moves on at once when only one row
 * exists. Next copies the ticked name into the setup setting, the state and the current profile,
 * loading the full profile when the document holds it, and then moves forward.
 */
#include "pages/setup/form_printer_manufacturer.h"

#include <string>

#include "catalogue/profile.h"
#include "engine/operation_state.h"
#include "pages/setup/setup_lists.h"

namespace velmora::pages {

void CFormPrinterManufacturer::Init() {
  grid_ = Find<ui::Grid>("grid_printer_manufacturer");
  UseCheckColumn(grid_);
}

void CFormPrinterManufacturer::Enter() {
  SelectSelf();
  if (grid_ == nullptr) return;
  grid_->ClearRows();
  for (const pugi::xml_node& element : State().op.profileDocument.Profiles()) {
    catalogue::ManufacturerProfile profile = catalogue::LoadProfile(element);
    // The base section of parent models is never a choice (exact name only).
    if (profile.Name == catalogue::kNativeSection) continue;
    int row = grid_->AppendRow();
    grid_->SetCellText(row, 1, profile.Name);
    if (profile.Name == State().manufacturer) {
      grid_->SelectRow(row);
      grid_->SetCellChecked(row, 0, true);
    }
  }
  // A single manufacturer is chosen without asking.
  if (grid_->DataRowCount() == 1) {
    grid_->SelectRow(1);
    grid_->SetCellChecked(1, 0, true);
    // Next runs from inside Enter, so with one manufacturer the page is passed right after it was
    // selected.
    Next();
  }
}

void CFormPrinterManufacturer::OnClick(const ui::Notify& notify) {
  if (notify.SenderIs("grid_printer_manufacturer")) {
    // A current row below 1 is ignored.
    if (grid_ != nullptr && grid_->CurrentRow() >= 1) SingleChoice(*grid_, grid_->CurrentRow());
  } else if (notify.SenderIs("btn_form_printer_manufacturer_next")) {
    Next();
  } else if (notify.SenderIs("btn_form_printer_manufacturer_pre")) {
    Go(wizard::Move::Back);
  } else if (notify.SenderIs("btn_form_printer_manufacturer_cancel")) {
    CloseWizard();
  }
}

void CFormPrinterManufacturer::Next() {
  engine::OperationState& op = State().op;
  // Each ticked row is stored in turn; with none ticked the wizard still goes on with the profile
  // unchanged.
  for (int row = 1; grid_ != nullptr && row <= grid_->DataRowCount(); ++row) {
    if (!grid_->CellChecked(row, 0)) continue;
    std::string name = grid_->CellText(row, 1);
    wizard::WriteSetupString(kSettingManufacturer, name);
    State().manufacturer = name;
    op.profile.Name = name;
    // A name the document does not hold keeps the other fields of the profile.
    pugi::xml_node element = op.profileDocument.FindProfile(name);
    if (element) {
      op.profile = catalogue::LoadProfile(element);
      op.currentManufacturerElement = element;
    }
  }
  Go(wizard::Move::Next);
}

}  // namespace velmora::pages
