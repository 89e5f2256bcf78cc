/*
 * Summary page: entering it only selects it, and initialisation and clicks do nothing here.
 */
#include "wizard/form_setup_prepare.h"

namespace velmora::wizard {

void CFormSetupPrepare::Init() {}

void CFormSetupPrepare::Enter() {
  SelectSelf();
}

void CFormSetupPrepare::OnClick(const ui::Notify&) {}

}  // namespace velmora::wizard
