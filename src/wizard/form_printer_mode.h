// CFormPrinterMode: The found-device page: the plugged-in printers of the catalogue.
// Layout "form_printer_mode.xml".
#pragma once

#include "ui/controls.h"
#include "ui/grid.h"
#include "wizard/pages.h"

namespace velmora::wizard {

class CFormPrinterMode : public CWizardPage {
 public:
  CFormPrinterMode() : CWizardPage("form_printer_mode") {}
  // Finds the grid (virtual, check boxes in column 0) and Next.
  void Init() override;
  // Row count := the found devices; refresh; select the page.
  void Enter() override;
  // The same without selecting the page (the rescan timer, when the list changed).
  void RefreshRows();
  void OnClick(const ui::Notify& notify) override;
  // Fills one row from its device.
  void OnDrawItem(const ui::Notify& notify) override;

 private:
  void StopRescan();

  ui::Grid* grid_ = nullptr;
  ui::Control* next_ = nullptr;
};

}  // namespace velmora::wizard
