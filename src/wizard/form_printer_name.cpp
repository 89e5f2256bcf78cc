/*
 * Page for the queue name: entering it only selects it, and clicks and text changes are ignored.
 */
#include "wizard/form_printer_name.h"

namespace velmora::wizard {

void CFormPrinterName::Enter() {
  SelectSelf();
}

void CFormPrinterName::OnClick(const ui::Notify&) {}

void CFormPrinterName::OnTextChanged(const ui::Notify&) {}

}  // namespace velmora::wizard
