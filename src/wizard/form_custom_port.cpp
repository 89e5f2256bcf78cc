/*
 * Implements the custom port page; entering it selects the page through SelectSelf.
 */
#include "wizard/form_custom_port.h"

namespace velmora::wizard {

void CFormCustomPort::Init() {}

void CFormCustomPort::Fill() {}

void CFormCustomPort::Enter() {
  SelectSelf();
}

void CFormCustomPort::OnClick(const ui::Notify&) {}

}  // namespace velmora::wizard
