/*
 * Builds the page object for a layout name by comparing the name with each page name of the setup
 * road in turn. Each page is created fresh and owned by the caller through the returned pointer.
 */
#include "pages/setup/setup_pages.h"

#include "pages/setup/form_custom_port.h"
#include "pages/setup/form_custom_printer_mode.h"
#include "pages/setup/form_main.h"
#include "pages/setup/form_printer_driver.h"
#include "pages/setup/form_printer_manufacturer.h"
#include "pages/setup/form_printer_mode.h"
#include "pages/setup/form_printer_mode2.h"
#include "pages/setup/form_printer_name.h"
#include "pages/setup/form_printer_port.h"
#include "pages/setup/form_setup_end.h"
#include "pages/setup/form_setup_prepare.h"

namespace velmora::pages {

std::unique_ptr<wizard::CWizardPage> CreateSetupPage(std::string_view name) {
  if (name == "form_main") return std::make_unique<CFormMain>();
  if (name == "form_printer_port") return std::make_unique<CFormPrinterPort>();
  if (name == "form_custom_printer_mode") return std::make_unique<CFormCustomPrinterMode>();
  if (name == "form_custom_port") return std::make_unique<CFormCustomPort>();
  if (name == "form_printer_mode") return std::make_unique<CFormPrinterMode>();
  if (name == "form_printer_mode2") return std::make_unique<CFormPrinterMode2>();
  if (name == "form_printer_driver") return std::make_unique<CFormPrinterDriver>();
  if (name == "form_printer_manufacturer") return std::make_unique<CFormPrinterManufacturer>();
  if (name == "form_printer_name") return std::make_unique<CFormPrinterName>();
  if (name == "form_setup_prepare") return std::make_unique<CFormSetupPrepare>();
  if (name == "form_setup_end") return std::make_unique<CFormSetupEnd>();
  // An unknown name gives null, so the caller can ask another road's factory or treat the page as
  // missing.
  return nullptr;
}

}  // namespace velmora::pages
