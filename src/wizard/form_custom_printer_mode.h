// CFormCustomPrinterMode: The custom model page (parallel/serial and custom ports).
// Layout "form_custom_printer_mode.xml".
#pragma once

#include "wizard/pages.h"

namespace velmora::wizard {

class CFormCustomPrinterMode : public CWizardPage {
 public:
  CFormCustomPrinterMode() : CWizardPage("form_custom_printer_mode") {}
  void Init() override;
  // Lists the catalogue models with their connection state (entering and the rescan
  // timer).
  void Fill();
  void Enter() override;
  void OnClick(const ui::Notify& notify) override;
  void OnTextChanged(const ui::Notify& notify) override;
};

}  // namespace velmora::wizard
