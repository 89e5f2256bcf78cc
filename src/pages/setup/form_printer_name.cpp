/*
 * Runs the printer name page: on entry it proposes a queue name from the selection and the port
 * kind, shows it in the edit box and checks at once whether the spooler already has a printer of
 * that name. Every text change repeats that check, and Next refuses to go on while the name is
 * taken. Next then stores the name and the default-printer choice in the state, moves the wizard,
 * and starts the setup run unless the port kind waits on the summary page.
 */
#include "pages/setup/form_printer_name.h"

#include <algorithm>

#include "base/connection_kinds.h"
#include "base/system_facts.h"
#include "base/translate.h"
#include "catalogue/catalogue.h"
#include "engine/operation_state.h"
#include "platform/errors.h"
#include "platform/platform.h"
#include "platform/spooler.h"
#include "ui/controls/controls.h"
#include "wizard/main_frame.h"
#include "wizard/runs.h"

namespace velmora::pages {
namespace {

constexpr const char* kNameEdit = "text_printer_name";
constexpr const char* kDefaultCheck = "chk_set_default_printer";
constexpr const char* kMessageLabel = "form_printer_name_msg";
constexpr const char* kBack = "btn_form_printer_name_pre";
constexpr const char* kNext = "btn_form_printer_name_next";
constexpr const char* kCancel = "btn_form_printer_name_cancel";

// The model's name: the catalogue's `name` attribute, else what the selection holds.
std::string ModelName(const catalogue::DriverModelRecord& selection) {
  std::string name = catalogue::GetName(selection.ref);
  return name.empty() ? selection.modelName : name;
}

}  // namespace

// A non-empty custom name is used as is, with no suffix; otherwise the model name gets the suffix
// of the port kind, or none for an unknown kind.
std::string ProposedQueueName(const catalogue::DriverModelRecord& selection, int32_t setupPortType) {
  std::string custom = catalogue::GetCustomName(selection.ref);
  if (!custom.empty()) return custom;
  const base::ConnectionKind* kind = base::FindConnectionKind(setupPortType);
  return ModelName(selection) + (kind != nullptr ? base::QueueNameSuffix(*kind) : std::string());
}

// Exact, case-sensitive match against the spooler's printer names; a failing enumeration counts as
// no duplicate.
bool IsInstalledPrinterName(const std::string& name) {
  std::vector<std::string> names;
  if (platform::Current().spooler->EnumPrinterNames(names) != platform::kOk) return false;
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The controls are looked up by name on each call rather than kept from an earlier call.
void CFormPrinterName::FindControls() {
  nameEdit_ = Find<ui::Edit>(kNameEdit);
  defaultCheck_ = Find<ui::CheckBox>(kDefaultCheck);
  messageLabel_ = Find<ui::Label>(kMessageLabel);
}

void CFormPrinterName::Enter() {
  FindControls();
  engine::OperationState& op = State().op;
  // The proposal passes through MakeUniquePrinterName before it is stored in the selection and
  // shown.
  op.selection.printerName = base::MakeUniquePrinterName(ProposedQueueName(op.selection, op.SetupPortType));
  if (nameEdit_ != nullptr) nameEdit_->SetText(op.selection.printerName);
  // The message label tells the truth about the new text (a proposal is never taken).
  CheckDuplicate();
  SelectSelf();
}

bool CFormPrinterName::CheckDuplicate() {
  const bool duplicate = nameEdit_ != nullptr && IsInstalledPrinterName(nameEdit_->Text());
  // An empty label means the name is free.
  if (messageLabel_ != nullptr) messageLabel_->SetText(duplicate ? base::Translate(kDuplicatePrinterName) : "");
  return duplicate;
}

void CFormPrinterName::OnTextChanged(const ui::Notify& notify) {
  if (!notify.SenderIs(kNameEdit)) return;
  FindControls();
  CheckDuplicate();
}

void CFormPrinterName::OnClick(const ui::Notify& notify) {
  // Every click of the main window comes here first: the controls are looked up anew.
  FindControls();
  if (notify.SenderIs(kNext)) {
    Next();
  } else if (notify.SenderIs(kBack)) {
    Go(wizard::Move::Back);
  } else if (notify.SenderIs(kCancel)) {
    CloseWizard();
  }
}

void CFormPrinterName::Next() {
  // A duplicate keeps the user on the page, with the label saying so.
  if (CheckDuplicate()) return;
  engine::OperationState& op = State().op;
  if (nameEdit_ != nullptr) op.selection.printerName = nameEdit_->Text();
  // Stored as 1 or 0; a missing check box counts as unchecked.
  op.setAsDefault = defaultCheck_ != nullptr && defaultCheck_->IsChecked() ? 1 : 0;
  Go(wizard::Move::Next);
  // The summary waits for Install where the kind asks for it; otherwise the run starts.
  const base::ConnectionKind* kind = base::FindConnectionKind(op.SetupPortType);
  // Go runs before SetupRun, and an unknown kind starts the run as well.
  if ((kind == nullptr || !kind->waitsOnSummary) && Frame() != nullptr) wizard::SetupRun(*Frame());
}

}  // namespace velmora::pages
