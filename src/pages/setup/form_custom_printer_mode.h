// CFormCustomPrinterMode: The custom model page (parallel/serial and custom ports).
// Layout "form_custom_printer_mode.xml".
#pragma once

#include <string>

#include "pages/setup/model_list_page.h"

namespace velmora::pages {

class CFormCustomPrinterMode : public CModelListPage {
 public:
  CFormCustomPrinterMode()
      : CModelListPage("form_custom_printer_mode", "grid_custom_printer_mode", "text_custom_printer_mode_find_key") {}
  void Init() override;
  // Lists the catalogue models with their connection state (entering and the rescan
  // timer).
  void Fill() override;
  // The rescan timer found a change while this page shows the list.
  void OnDeviceListChanged() override {
    if (IsShown()) Fill();
  }
  void OnClick(const ui::Notify& notify) override;

 private:
  void StopRescan();

  ui::Control* next_ = nullptr;
};

}  // namespace velmora::pages
