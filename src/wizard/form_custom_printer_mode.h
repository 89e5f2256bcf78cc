// CFormCustomPrinterMode: The custom model page (parallel/serial and custom ports).
// Layout "form_custom_printer_mode.xml".
#pragma once

#include <string>

#include "ui/controls.h"
#include "ui/grid.h"
#include "wizard/pages.h"

namespace velmora::wizard {

class CFormCustomPrinterMode : public CWizardPage {
 public:
  CFormCustomPrinterMode() : CWizardPage("form_custom_printer_mode") {}
  void Init() override;
  // Lists the catalogue models with their connection state (entering and the rescan
  // timer).
  void Fill();
  // Fill, then select the page.
  void Enter() override;
  void OnClick(const ui::Notify& notify) override;
  void OnTextChanged(const ui::Notify& notify) override;

 private:
  void StopRescan();

  ui::Grid* grid_ = nullptr;
  ui::Edit* findKey_ = nullptr;
  ui::Control* next_ = nullptr;
  std::string filter_;
};

}  // namespace velmora::wizard
