// CFormMain: The start page: install, update or delete.
// Layout "form_main.xml".
#pragma once

#include <cstdint>

#include "ui/controls/controls.h"
#include "wizard/wizard_page.h"

namespace velmora::pages {

class CFormMain : public wizard::CWizardPage {
 public:
  CFormMain() : wizard::CWizardPage("form_main") {}
  // Finds the options; chooses install, or delete when a model of the current
  // manufacturer already has its driver installed (the choice writes SetupMode).
  void Init() override;
  // The spooler check, the page, and the option of SetupMode (without notification).
  void Enter() override;
  void OnClick(const ui::Notify& notify) override;
  void OnSelectChanged(const ui::Notify& notify) override;
  // Next, by SetupMode.
  void Next();

 private:
  // Whether a printer driver named exactly as a model of the current manufacturer is
  // installed.
  bool ModelDriverInstalled() const;
  ui::Option* OptionOf(int32_t setupMode) const;

  ui::Option* options_[3] = {nullptr, nullptr, nullptr};
};

}  // namespace velmora::pages
