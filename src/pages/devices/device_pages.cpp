/*
 * Builds a device-road page from its name: each of three exact names yields a new page owned by
 * the caller, and any other name yields null.
 */
#include "pages/devices/device_pages.h"

#include "pages/devices/form_enum_usb_printer.h"
#include "pages/devices/form_printer_bluetooth.h"
#include "pages/devices/form_printer_search.h"

namespace velmora::pages {

std::unique_ptr<wizard::CWizardPage> CreateDevicePage(std::string_view pageName) {
  if (pageName == "form_printer_search") return std::make_unique<CFormPrinterSearch>();
  if (pageName == "form_enum_usb_printer") return std::make_unique<CFormEnumUsbPrinter>();
  if (pageName == "form_printer_bluetooth") return std::make_unique<CFormPrinterBluetooth>();
  return nullptr;
}

}  // namespace velmora::pages
