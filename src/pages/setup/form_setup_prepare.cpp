/*
 * Shows the choices made on the earlier pages as a read-only summary. Install hands the main frame
 * to the setup run, and Back and Cancel leave the page.
 */
#include "pages/setup/form_setup_prepare.h"

#include "base/translate.h"
#include "ui/controls/controls.h"
#include "wizard/main_frame.h"
#include "wizard/runs.h"

namespace velmora::pages {
namespace {

constexpr const char* kBack = "btn_form_setup_prepare_pre";
constexpr const char* kInstall = "btn_form_setup_prepare_next";
constexpr const char* kCancel = "btn_form_setup_prepare_cancel";

void SetIf(ui::Label* cell, const std::string& text) {
  if (cell != nullptr) cell->SetText(text);
}

}  // namespace

void CFormSetupPrepare::Init() {
  driverName_ = Find<ui::Label>("td_driver_name");
  port_ = Find<ui::Label>("td_port");
  printerName_ = Find<ui::Label>("td_printer_name");
  isDefault_ = Find<ui::Label>("td_is_default");
}

void CFormSetupPrepare::Enter() {
  const engine::OperationState& op = State().op;
  SetIf(driverName_, op.selection.modelName);
  SetIf(port_, op.selection.portName);
  SetIf(printerName_, op.selection.printerName);
  // The yes or no text is translated only when the page is entered, so it follows the choice made
  // on the queue-name page.
  SetIf(isDefault_, base::Translate(op.setAsDefault ? kYes : kNo));
  SelectSelf();
}

void CFormSetupPrepare::OnClick(const ui::Notify& notify) {
  if (notify.SenderIs(kInstall)) {
    // Without a main frame the Install click does nothing.
    if (Frame() != nullptr) wizard::SetupRun(*Frame());
  } else if (notify.SenderIs(kBack)) {
    Go(wizard::Move::Back);
  } else if (notify.SenderIs(kCancel)) {
    CloseWizard();
  }
}

}  // namespace velmora::pages
