// CFormPrinterManufacturer: The manufacturer page.
// Layout "form_printer_manufacturer.xml".
#pragma once

#include "ui/controls/controls.h"
#include "ui/controls/grid.h"
#include "wizard/wizard_page.h"

namespace velmora::pages {

class CFormPrinterManufacturer : public wizard::CWizardPage {
 public:
  CFormPrinterManufacturer() : wizard::CWizardPage("form_printer_manufacturer") {}
  void Init() override;
  // Lists the profile's manufacturers; with exactly one it chooses it and goes on.
  void Enter() override;
  void OnClick(const ui::Notify& notify) override;
  // Stores the checked manufacturer (setting and current profile), then goes on by
  // SetupMode.
  void Next();

 private:
  ui::Grid* grid_ = nullptr;
};

}  // namespace velmora::pages
