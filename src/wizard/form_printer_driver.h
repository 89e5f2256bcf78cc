// CFormPrinterDriver: The Bluetooth model page.
// Layout "form_printer_driver.xml".
#pragma once

#include "wizard/pages.h"

namespace velmora::wizard {

class CFormPrinterDriver : public CWizardPage {
 public:
  CFormPrinterDriver() : CWizardPage("form_printer_driver") {}
  void Init() override;
  // Lists the catalogue models for a Bluetooth port (the caller selects the page).
  void Fill();
  void Enter() override;
  void OnClick(const ui::Notify& notify) override;
  void OnTextChanged(const ui::Notify& notify) override;
};

}  // namespace velmora::wizard
