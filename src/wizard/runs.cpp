#include "wizard/runs.h"

#include "base/report.h"
#include "base/switches.h"
#include "base/translate.h"
#include "catalogue/catalogue.h"
#include "engine/extraction.h"
#include "engine/operation_state.h"
#include "engine/printers.h"
#include "ui/toolkit.h"
#include "wizard/dialogs/dlg_loading.h"
#include "wizard/finish_page.h"
#include "wizard/main_frame.h"

namespace velmora::wizard {
namespace {

// Sets the title (unless null: the caller's page has set it), clears the message view
// and enters the finish page (which hides the printer buttons).
CFinishPage* EnterFinishPage(CMainFrame& frame, const char* title) {
  CFinishPage* end = frame.Page<CFinishPage>();
  if (end == nullptr) return nullptr;
  if (title != nullptr) end->SetTitle(base::Translate(title));
  end->ClearMessages();
  end->Enter();
  return end;
}

// Extraction runs on the window thread before the worker starts (the worker uses the
// files): the busy cursor shows meanwhile. Its failures are in the message view; the
// run goes on regardless.
void PreparePackage(const std::string& manufacturer) {
  ui::Toolkit::BusyCursor busy;
  engine::ExtractPackage(manufacturer);
}

}  // namespace

void SetupRun(CMainFrame& frame) {
  engine::OperationState& op = frame.State().op;
  op.SetupMode = engine::kSetupInstall;
  CFinishPage* end = EnterFinishPage(frame, kSetupTitle);
  if (end == nullptr) return;
  PreparePackage(catalogue::GetManufacturerMode(op.selection.ref));
  CDlgLoading(op).Run(&frame);
  if (base::TheSwitches().operationSuccess == 0) return;
  engine::FinishPrinter(op);
  end->ShowPrinterButtons();
  end->SetFinishedPrinter(op.selection.printerName);
  base::ReportMessage(base::kColorSuccess, base::Translate(kSetupCompleted));
}

void UpdateRun(CMainFrame& frame) {
  engine::OperationState& op = frame.State().op;
  op.SetupMode = engine::kSetupUpdate;
  if (EnterFinishPage(frame, nullptr) == nullptr) return;
  PreparePackage(op.profile.Name);
  CDlgLoading(op).Run(&frame);
}

void DeleteRun(CMainFrame& frame) {
  engine::OperationState& op = frame.State().op;
  op.SetupMode = engine::kSetupDelete;
  if (EnterFinishPage(frame, kDeleteTitle) == nullptr) return;
  CDlgLoading(op).Run(&frame);
}

}  // namespace velmora::wizard
