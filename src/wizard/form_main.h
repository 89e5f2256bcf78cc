// CFormMain: The start page: install, update or delete.
// Layout "form_main.xml".
#pragma once

#include "wizard/pages.h"

namespace velmora::wizard {

class CFormMain : public CWizardPage {
 public:
  CFormMain() : CWizardPage("form_main") {}
  void Init() override;
  // The spooler check, the page, and the option of SetupMode (without notification).
  void Enter() override;
  void OnClick(const ui::Notify& notify) override;
  void OnSelectChanged(const ui::Notify& notify) override;
  // Next, by SetupMode.
  void Next();
};

}  // namespace velmora::wizard
