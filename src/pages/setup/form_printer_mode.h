// CFormPrinterMode: The found-device page: the plugged-in printers of the catalogue.
// Layout "form_printer_mode.xml".
#pragma once

#include "ui/controls/controls.h"
#include "ui/controls/grid.h"
#include "wizard/wizard_page.h"

namespace velmora::pages {

class CFormPrinterMode : public wizard::CWizardPage {
 public:
  CFormPrinterMode() : wizard::CWizardPage("form_printer_mode") {}
  // Finds the grid (virtual, check boxes in column 0) and Next.
  void Init() override;
  // Row count := the found devices; refresh; select the page.
  void Enter() override;
  // The same without selecting the page (the rescan timer, when the list changed).
  void RefreshRows();
  void OnDeviceListChanged() override { RefreshRows(); }
  void OnClick(const ui::Notify& notify) override;
  // Fills one row from its device.
  void OnDrawItem(const ui::Notify& notify) override;

 private:
  void StopRescan();

  ui::Grid* grid_ = nullptr;
  ui::Control* next_ = nullptr;
};

}  // namespace velmora::pages
