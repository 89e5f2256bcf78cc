// CFormCustomPort: The custom port page: any existing port, with adding, deleting and configuring ports.
// Layout "form_custom_port.xml".
#pragma once

#include "wizard/pages.h"

namespace velmora::wizard {

class CFormCustomPort : public CWizardPage {
 public:
  CFormCustomPort() : CWizardPage("form_custom_port") {}
  void Init() override;
  // Lists the spooler's ports (only LPT and COM ports for the parallel/serial kind).
  void Fill();
  void Enter() override;
  void OnClick(const ui::Notify& notify) override;
};

}  // namespace velmora::wizard
