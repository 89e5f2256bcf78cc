/*
 * Lists, for the network model page, the current manufacturer's catalogue models that pass the
 * search filter and the rules in kNetworkModelRules. A rule applies when both the manufacturer
 * name and the port kind match, and then requires each of its two catalogue flags. Choosing a row
 * stores the model in the selection and the setup setting; Next sets configTcpMonMethod for a
 * model without USB network configuration.
 */
#include "pages/setup/form_printer_mode2.h"

#include "engine/operation_state.h"
#include "pages/setup/setup_lists.h"

namespace velmora::pages {
namespace {

using Flag = bool (*)(const catalogue::CatalogueRef&);

// The brands that list for a network port only the models that answer the network
// search over that interface.
struct NetworkModelRule {
  const char* brand;
  int32_t portType;
  // Both flags must hold for a model to stay listed.
  Flag needs[2];
};
constexpr NetworkModelRule kNetworkModelRules[] = {
    {"Morvex", base::kPortNetLan, {catalogue::GetUdpSearch, catalogue::GetLan}},
    {"Morvex", base::kPortNetWifi, {catalogue::GetUdpSearch, catalogue::GetWifi}},
};

}  // namespace

bool NetworkModelListed(std::string_view brand, int32_t portType, const catalogue::CatalogueRef& model) {
  for (const NetworkModelRule& rule : kNetworkModelRules) {
    // Rules for other brands or port kinds are skipped; when none applies, the model is listed.
    if (brand != rule.brand || portType != rule.portType) continue;
    for (Flag flag : rule.needs)
      if (!flag(model)) return false;
  }
  return true;
}

void CFormPrinterMode2::Fill() {
  if (grid_ == nullptr) return;
  grid_->ClearRows();
  const engine::OperationState& op = State().op;
  ForEachModel(op.catalogue, op.profile.Name, [&](const catalogue::CatalogueRef& ref) {
    std::string name = catalogue::GetName(ref);
    if (!PassesFilter(name, filter_)) return;
    // The manufacturer's profile name serves as the brand.
    if (!NetworkModelListed(op.profile.Name, op.SetupPortType, ref)) return;
    AppendModelRow(*grid_, name, op.selection.modelName);
  });
}

void CFormPrinterMode2::OnClick(const ui::Notify& notify) {
  engine::OperationState& op = State().op;
  if (notify.SenderIs("grid_printer_mode2")) {
    if (!ChooseModelRow(grid_, op)) return;
    wizard::WriteSetupString(kSettingSetupPrinter, op.selection.modelName);
  } else if (notify.SenderIs("btn_form_printer_mode2_next")) {
    // Without configuration over USB a fixed address is the only way for this model
    // (not stored).
    if (!catalogue::GetConfigUsbNetwork(op.selection.ref)) State().configTcpMonMethod = 3;
    Go(wizard::Move::Next);
  } else if (notify.SenderIs("btn_form_printer_mode2_pre")) {
    Go(wizard::Move::Back);
  } else if (notify.SenderIs("btn_form_printer_mode2_cancel")) {
    CloseWizard();
  }
}

}  // namespace velmora::pages
