/*
 * Implements the found-device page's handlers; entering the page selects it through SelectSelf.
 */
#include "wizard/form_printer_mode.h"

namespace velmora::wizard {

void CFormPrinterMode::Init() {}

void CFormPrinterMode::Enter() {
  SelectSelf();
}

void CFormPrinterMode::RefreshRows() {}

void CFormPrinterMode::OnClick(const ui::Notify&) {}

void CFormPrinterMode::OnDrawItem(const ui::Notify&) {}

}  // namespace velmora::wizard
