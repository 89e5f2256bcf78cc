/*
 * Lists, for the Bluetooth model page, the current manufacturer's catalogue models that pass the
 * search filter and the port kind's Bluetooth rule; clicking a row chooses the model into the
 * shared selection, and the buttons move or close the wizard.
 */
#include "pages/setup/form_printer_driver.h"

#include "base/connection_kinds.h"
#include "engine/operation_state.h"
#include "pages/setup/setup_lists.h"

namespace velmora::pages {

bool BluetoothModelListed(int32_t portType, const catalogue::CatalogueRef& model) {
  const base::ConnectionKind* kind = base::FindConnectionKind(portType);
  if (kind == nullptr || !kind->onlyBluetoothModels) return true;
  // A model with a Bluetooth driver that also reports an adapter is dropped on such a kind, as is
  // one with no Bluetooth driver.
  return catalogue::GetBluetoothDriver(model) && !catalogue::GetBtAdapter(model);
}

void CFormPrinterDriver::Fill() {
  if (grid_ == nullptr) return;
  grid_->ClearRows();
  const engine::OperationState& op = State().op;
  ForEachModel(op.catalogue, op.profile.Name, [&](const catalogue::CatalogueRef& ref) {
    std::string name = catalogue::GetName(ref);
    // The search filter is checked before the Bluetooth rule.
    if (!PassesFilter(name, filter_) || !BluetoothModelListed(op.SetupPortType, ref)) return;
    AppendModelRow(*grid_, name, op.selection.modelName);
  });
}

void CFormPrinterDriver::OnClick(const ui::Notify& notify) {
  engine::OperationState& op = State().op;
  if (notify.SenderIs("grid_form_printer_driver")) {
    // The result is not used here, and no setting is written.
    ChooseModelRow(grid_, op);
  } else if (notify.SenderIs("btn_form_printer_driver_next")) {
    Go(wizard::Move::Next);
  } else if (notify.SenderIs("btn_form_printer_driver_pre")) {
    Go(wizard::Move::Back);
  } else if (notify.SenderIs("btn_form_printer_driver_cancel")) {
    CloseWizard();
  }
}

}  // namespace velmora::pages
