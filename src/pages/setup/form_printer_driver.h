// CFormPrinterDriver: The Bluetooth model page.
// Layout "form_printer_driver.xml".
#pragma once

#include <cstdint>
#include <string>

#include "catalogue/catalogue.h"
#include "pages/setup/model_list_page.h"

namespace velmora::pages {

// Whether a model is listed for the port kind: on a Bluetooth port only the models
// with a Bluetooth driver that need no adapter; for other kinds every model.
bool BluetoothModelListed(int32_t portType, const catalogue::CatalogueRef& model);

class CFormPrinterDriver : public CModelListPage {
 public:
  CFormPrinterDriver() : CModelListPage("form_printer_driver", "grid_form_printer_driver", "text_form_printer_driver_find_key") {}
  // Lists the catalogue models for a Bluetooth port (the caller selects the page).
  void Fill() override;
  void OnClick(const ui::Notify& notify) override;
};

}  // namespace velmora::pages
