#include "wizard/runs.h"

#include <functional>
#include <string>

#include "base/report.h"
#include "base/switches.h"
#include "base/translate.h"
#include "catalogue/catalogue.h"
#include "engine/extraction.h"
#include "engine/operation_state.h"
#include "engine/printers.h"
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

// The package's preparation for a manufacturer folder: the worker extracts it before the
// operation (which uses the files), behind the loading dialog, so the window keeps
// painting while the installer service is stopped and removed. Its failures are in the
// message view; the run goes on regardless.
std::function<void()> PreparePackage(std::string manufacturer) {
  return [manufacturer = std::move(manufacturer)] { engine::ExtractPackage(manufacturer); };
}

}  // namespace

void SetupRun(CMainFrame& frame) {
  engine::OperationState& op = frame.State().op;
  op.SetupMode = engine::kSetupInstall;
  CFinishPage* end = EnterFinishPage(frame, kSetupTitle);
  if (end == nullptr) return;
  CDlgLoading(op, PreparePackage(catalogue::GetManufacturerMode(op.selection.ref))).Run(&frame);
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
  CDlgLoading(op, PreparePackage(op.profile.Name)).Run(&frame);
}

void DeleteRun(CMainFrame& frame) {
  engine::OperationState& op = frame.State().op;
  op.SetupMode = engine::kSetupDelete;
  if (EnterFinishPage(frame, kDeleteTitle) == nullptr) return;
  CDlgLoading(op).Run(&frame);
}

}  // namespace velmora::wizard
