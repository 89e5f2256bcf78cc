// CFormPrinterPort: The port page: how the printer is attached.
// Layout "form_printer_port.xml".
#pragma once

#include <cstdint>
#include <string_view>

#include "ui/controls/controls.h"
#include "wizard/wizard_page.h"

namespace velmora::pages {

// One option of the page: its control, the row that holds it with its icon, and the
// SetupPortType it stands for.
struct PortOption {
  const char* option;
  const char* row;
  int32_t portType;
};
// The seven options in layout order.
extern const PortOption kPortOptions[7];

// The options a manufacturer does not offer (every matching rule applies).
struct PortHidingRule {
  const char* manufacturer;
  int32_t hiddenPortTypes[5];  // -1 ends the list
};
extern const PortHidingRule kPortHidingRules[6];

// Whether the manufacturer (exact name) hides the port kind.
bool PortHiddenFor(std::string_view manufacturer, int32_t portType);

class CFormPrinterPort : public wizard::CWizardPage {
 public:
  CFormPrinterPort() : wizard::CWizardPage("form_printer_port") {}
  // Finds the options and hides those the current manufacturer does not offer.
  void Init() override;
  // The hint, the page, the preselected port kind (the profile's default, else the
  // last choice) shown without notification.
  void Enter() override;
  void OnClick(const ui::Notify& notify) override;
  void OnSelectChanged(const ui::Notify& notify) override;
  // Next, by SetupPortType.
  void Next();

 private:
  void ApplyManufacturer();

  std::string shownFor_;  // the manufacturer the options were last hidden for
  bool applied_ = false;
};

}  // namespace velmora::pages
