/*
 * Drives the start page, whose three options map through kModeOptions to SetupMode values. Init
 * picks install, or delete when a driver named like a model of the current manufacturer is
 * installed; selecting with notification lets OnSelectChanged store the mode in the state and the
 * setup setting. Enter shows the mode already in the state without writing it again, and Next
 * clears the printer selection only for a fresh install.
 */
#include "pages/setup/form_main.h"

#include <set>
#include <string>
#include <vector>

#include "base/system_facts.h"
#include "engine/operation_state.h"
#include "platform/platform.h"
#include "platform/spooler.h"
#include "wizard/main_frame.h"
#include "pages/setup/setup_lists.h"

namespace velmora::pages {
namespace {

// The three options and the SetupMode each stands for.
struct ModeOption {
  const char* name;
  int32_t setupMode;
};
constexpr ModeOption kModeOptions[] = {
    {"chk_install_driver", engine::kSetupInstall},
    {"chk_update_driver", engine::kSetupUpdate},
    {"chk_uninstall_driver", engine::kSetupDelete},
};

}  // namespace

void CFormMain::Init() {
  // options_ is indexed like kModeOptions, which OptionOf relies on.
  for (size_t i = 0; i < std::size(kModeOptions); ++i) options_[i] = Find<ui::Option>(kModeOptions[i].name);
  if (ui::Option* install = OptionOf(engine::kSetupInstall)) install->Selected(true, true);
  if (ModelDriverInstalled()) {
    // Selected after install, so this choice replaces it when a matching driver is found.
    if (ui::Option* uninstall = OptionOf(engine::kSetupDelete)) uninstall->Selected(true, true);
  }
}

// The drivers of the system's own environment: those the wizard installs (a 32-bit
// build on a 64-bit system would otherwise see only the 32-bit drivers).
bool CFormMain::ModelDriverInstalled() const {
  std::vector<platform::DriverInfo> drivers;
  // With no spooler or a failing enumeration the answer is false, so install stays chosen.
  if (platform::Current().spooler == nullptr ||
      platform::Current().spooler->EnumPrinterDrivers(base::GetPrintEnvironment(), 3, drivers) != platform::kOk)
    return false;
  // Names go into a set so each model name costs one lookup; matching is exact.
  std::set<std::string> names;
  for (const platform::DriverInfo& d : drivers) names.insert(d.name);
  bool found = false;
  const engine::OperationState& op = State().op;
  // The loop stops at the first model whose name is an installed driver.
  for (catalogue::CatalogueRef ref = op.catalogue.FirstDriver(op.profile.Name); !ref.Empty() && !found;
       ref = op.catalogue.NextDriver(op.profile.Name, ref))
    found = names.count(catalogue::GetName(ref)) != 0;
  return found;
}

ui::Option* CFormMain::OptionOf(int32_t setupMode) const {
  for (size_t i = 0; i < std::size(kModeOptions); ++i)
    if (kModeOptions[i].setupMode == setupMode) return options_[i];
  // A mode not in the table has no option, and Enter then leaves the options as they are.
  return nullptr;
}

void CFormMain::Enter() {
  if (Frame() == nullptr) return;
  // The spooler check comes before the page is shown.
  Frame()->CheckSpooler();
  SelectSelf();
  if (ui::Option* option = OptionOf(State().op.SetupMode)) option->Selected(true, false);
}

void CFormMain::OnClick(const ui::Notify& notify) {
  if (notify.SenderIs("btn_form_main_next")) {
    Next();
  } else if (notify.SenderIs("btn_form_main_cancel")) {
    CloseWizard();
  }
}

void CFormMain::OnSelectChanged(const ui::Notify& notify) {
  // Only notifications with wParam 1 change the mode; all others are ignored.
  if (notify.wParam != 1) return;
  for (const ModeOption& o : kModeOptions) {
    if (!notify.SenderIs(o.name)) continue;
    State().op.SetupMode = o.setupMode;
    wizard::WriteSetupInt(kSettingSetupMode, o.setupMode);
    return;
  }
}

void CFormMain::Next() {
  // A new setup starts from an empty printer selection.
  if (State().op.SetupMode == engine::kSetupInstall) State().op.selection.ResetForNewSetup();
  Go(wizard::Move::Next);
}

}  // namespace velmora::pages
