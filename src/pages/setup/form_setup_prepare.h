// CFormSetupPrepare: the summary page (layout "form_setup_prepare.xml"): the driver,
// the port, the queue name and whether the printer becomes the default one. Install
// (the Next button) starts the setup run; Back proposes the queue name again.
#pragma once

#include "wizard/wizard_page.h"

namespace velmora::pages {

inline constexpr const char* kYes = "是";
inline constexpr const char* kNo = "否";

class CFormSetupPrepare : public wizard::CWizardPage {
 public:
  CFormSetupPrepare() : wizard::CWizardPage("form_setup_prepare") {}
  void Init() override;
  // Shows the summary and selects the page.
  void Enter() override;
  void OnClick(const ui::Notify& notify) override;

 private:
  ui::Label* driverName_ = nullptr;
  ui::Label* port_ = nullptr;
  ui::Label* printerName_ = nullptr;
  ui::Label* isDefault_ = nullptr;
};

}  // namespace velmora::pages
