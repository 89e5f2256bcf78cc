// CFormPrinterMode: The found-device page: the plugged-in printers of the catalogue.
// Layout "form_printer_mode.xml".
#pragma once

#include "wizard/pages.h"

namespace velmora::wizard {

class CFormPrinterMode : public CWizardPage {
 public:
  CFormPrinterMode() : CWizardPage("form_printer_mode") {}
  void Init() override;
  // Row count := the found devices; refresh; select the page.
  void Enter() override;
  // The same without selecting the page (the rescan timer, when the list changed).
  void RefreshRows();
  void OnClick(const ui::Notify& notify) override;
  void OnDrawItem(const ui::Notify& notify) override;
};

}  // namespace velmora::wizard
