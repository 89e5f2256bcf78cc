/*
 * Implements the manufacturer page's handlers; entering the page selects it through SelectSelf.
 */
#include "wizard/form_printer_manufacturer.h"

namespace velmora::wizard {

void CFormPrinterManufacturer::Init() {}

void CFormPrinterManufacturer::Enter() {
  SelectSelf();
}

void CFormPrinterManufacturer::OnClick(const ui::Notify&) {}

void CFormPrinterManufacturer::Next() {}

}  // namespace velmora::wizard
