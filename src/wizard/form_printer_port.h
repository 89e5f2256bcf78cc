// CFormPrinterPort: The port page: how the printer is attached.
// Layout "form_printer_port.xml".
#pragma once

#include "wizard/pages.h"

namespace velmora::wizard {

class CFormPrinterPort : public CWizardPage {
 public:
  CFormPrinterPort() : CWizardPage("form_printer_port") {}
  void Init() override;
  void Enter() override;
  void OnClick(const ui::Notify& notify) override;
  void OnSelectChanged(const ui::Notify& notify) override;
  // Next, by SetupPortType.
  void Next();
};

}  // namespace velmora::wizard
