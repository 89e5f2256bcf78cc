// CFormPrinterMode2: The network model page.
// Layout "form_printer_mode2.xml".
#pragma once

#include "wizard/pages.h"

namespace velmora::wizard {

class CFormPrinterMode2 : public CWizardPage {
 public:
  CFormPrinterMode2() : CWizardPage("form_printer_mode2") {}
  void Init() override;
  // Lists the catalogue models for a network port (the caller selects the page).
  void Fill();
  void Enter() override;
  void OnClick(const ui::Notify& notify) override;
  void OnTextChanged(const ui::Notify& notify) override;
};

}  // namespace velmora::wizard
