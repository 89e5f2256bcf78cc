// CFormSetupPrepare: The summary page.
// Layout "form_setup_prepare.xml".
#pragma once

#include "wizard/pages.h"

namespace velmora::wizard {

class CFormSetupPrepare : public CWizardPage {
 public:
  CFormSetupPrepare() : CWizardPage("form_setup_prepare") {}
  void Init() override;
  // Shows the summary and selects the page.
  void Enter() override;
  void OnClick(const ui::Notify& notify) override;
};

}  // namespace velmora::wizard
