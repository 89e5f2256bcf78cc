// CFormSetupEnd: The finish page: the engine's messages and the printer buttons.
// Layout "form_setup_end.xml".
#pragma once

#include "wizard/pages.h"

namespace velmora::wizard {

class CFormSetupEnd : public CWizardPage {
 public:
  CFormSetupEnd() : CWizardPage("form_setup_end") {}
  void Init() override;
  // Empties the finished printer's name, hides the printer buttons, selects the page.
  void Enter() override;
  void OnClick(const ui::Notify& notify) override;
};

}  // namespace velmora::wizard
