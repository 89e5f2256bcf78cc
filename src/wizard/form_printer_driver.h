// CFormPrinterDriver: The Bluetooth model page.
// Layout "form_printer_driver.xml".
#pragma once

#include <cstdint>
#include <string>

#include "catalogue/catalogue.h"
#include "ui/controls.h"
#include "ui/grid.h"
#include "wizard/pages.h"

namespace velmora::wizard {

// Whether a model is listed for the port kind: on a Bluetooth port only the models
// with a Bluetooth driver that need no adapter; for other kinds every model.
bool BluetoothModelListed(int32_t portType, const catalogue::CatalogueRef& model);

class CFormPrinterDriver : public CWizardPage {
 public:
  CFormPrinterDriver() : CWizardPage("form_printer_driver") {}
  void Init() override;
  // Lists the catalogue models for a Bluetooth port (the caller selects the page).
  void Fill();
  // Fill, then select the page.
  void Enter() override;
  void OnClick(const ui::Notify& notify) override;
  void OnTextChanged(const ui::Notify& notify) override;

 private:
  ui::Grid* grid_ = nullptr;
  ui::Edit* findKey_ = nullptr;
  std::string filter_;
};

}  // namespace velmora::wizard
