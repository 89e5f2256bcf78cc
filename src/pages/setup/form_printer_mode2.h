// CFormPrinterMode2: The network model page.
// Layout "form_printer_mode2.xml".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "catalogue/catalogue.h"
#include "pages/setup/model_list_page.h"

namespace velmora::pages {

// Whether a model is listed for a network port: a brand with rules keeps for each
// port kind only the models whose flags are all true; other brands keep every model.
bool NetworkModelListed(std::string_view brand, int32_t portType, const catalogue::CatalogueRef& model);

class CFormPrinterMode2 : public CModelListPage {
 public:
  CFormPrinterMode2() : CModelListPage("form_printer_mode2", "grid_printer_mode2", "text_printer_mode2_find_key") {}
  // Lists the catalogue models for a network port (the caller selects the page).
  void Fill() override;
  void OnClick(const ui::Notify& notify) override;
};

}  // namespace velmora::pages
