/*
 * Port page: entering it only selects it, while initialisation, clicks, selection changes and Next
 * do nothing.
 */
#include "wizard/form_printer_port.h"

namespace velmora::wizard {

void CFormPrinterPort::Init() {}

void CFormPrinterPort::Enter() {
  SelectSelf();
}

void CFormPrinterPort::OnClick(const ui::Notify&) {}

void CFormPrinterPort::OnSelectChanged(const ui::Notify&) {}

void CFormPrinterPort::Next() {}

}  // namespace velmora::wizard
