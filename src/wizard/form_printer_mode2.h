// CFormPrinterMode2: The network model page.
// Layout "form_printer_mode2.xml".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "catalogue/catalogue.h"
#include "ui/controls.h"
#include "ui/grid.h"
#include "wizard/pages.h"

namespace velmora::wizard {

// Whether a model is listed for a network port: a brand with rules keeps for each
// port kind only the models whose flags are all true; other brands keep every model.
bool NetworkModelListed(std::string_view brand, int32_t portType, const catalogue::CatalogueRef& model);

class CFormPrinterMode2 : public CWizardPage {
 public:
  CFormPrinterMode2() : CWizardPage("form_printer_mode2") {}
  void Init() override;
  // Lists the catalogue models for a network port (the caller selects the page).
  void Fill();
  // Fill, then select the page.
  void Enter() override;
  void OnClick(const ui::Notify& notify) override;
  void OnTextChanged(const ui::Notify& notify) override;

 private:
  ui::Grid* grid_ = nullptr;
  ui::Edit* findKey_ = nullptr;
  std::string filter_;
};

}  // namespace velmora::wizard
