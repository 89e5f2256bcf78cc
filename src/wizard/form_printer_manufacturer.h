// CFormPrinterManufacturer: The manufacturer page.
// Layout "form_printer_manufacturer.xml".
#pragma once

#include "ui/controls.h"
#include "ui/grid.h"
#include "wizard/pages.h"

namespace velmora::wizard {

class CFormPrinterManufacturer : public CWizardPage {
 public:
  CFormPrinterManufacturer() : CWizardPage("form_printer_manufacturer") {}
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

}  // namespace velmora::wizard
