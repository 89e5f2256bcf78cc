// CFormPrinterPort: The port page: how the printer is attached. Its options, and the
// brands that hide some of them, are the connection kinds' (base/connection_kinds.h).
// Layout "form_printer_port.xml".
#pragma once

#include <string>

#include "ui/controls/controls.h"
#include "wizard/wizard_page.h"

namespace velmora::pages {

class CFormPrinterPort : public wizard::CWizardPage {
 public:
  CFormPrinterPort() : wizard::CWizardPage("form_printer_port") {}
  // Finds the options and hides those the current manufacturer does not offer.
  void Init() override;
  // The hint, the page, the preselected port kind (the profile's default, else the
  // last choice) shown without notification.
  void Enter() override;
  void OnClick(const ui::Notify& notify) override;
  void OnSelectChanged(const ui::Notify& notify) override;
  // Next: the route of the chosen kind; the USB rescan starts for the kinds whose model
  // page watches the USB printers.
  void Next();

 private:
  void ApplyManufacturer();

  std::string shownFor_;  // the manufacturer the options were last hidden for
  bool applied_ = false;
};

}  // namespace velmora::pages
