// CFormPrinterName: The queue name page.
// Layout "form_printer_name.xml".
#pragma once

#include "wizard/pages.h"

namespace velmora::wizard {

class CFormPrinterName : public CWizardPage {
 public:
  CFormPrinterName() : CWizardPage("form_printer_name") {}
  // Proposes a unique queue name and selects the page.
  void Enter() override;
  void OnClick(const ui::Notify& notify) override;
  void OnTextChanged(const ui::Notify& notify) override;
};

}  // namespace velmora::wizard
