// CFormPrinterName: the queue name page (layout "form_printer_name.xml"). Entering it
// proposes a unique queue name for the selected model and the port kind; the user may
// change it and chooses whether the new printer becomes the default printer. A name
// that an installed printer already has (exact letter case) shows "打印机名称重复" and
// keeps Next on the page. Next stores the name and the choice, shows the summary and,
// for the port kinds that need no confirmation (all but Wi-Fi, wired network and
// custom port), starts the setup run at once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/driver_model.h"
#include "wizard/wizard_page.h"

namespace velmora::pages {

inline constexpr const char* kDuplicatePrinterName = "打印机名称重复";

// The proposed name before it is made unique: the model's `customname` unchanged when
// it has one, else its name with the suffix of the port kind (base/connection_kinds.h:
// "_" and the translation of "蓝牙" for Bluetooth, "_LAN" for the wired and "_Wifi" for
// the wireless network, nothing for the others).
std::string ProposedQueueName(const catalogue::DriverModelRecord& selection, int32_t setupPortType);
// Whether `name` is exactly (letter case included) the name of a local printer or of a
// printer connection.
bool IsInstalledPrinterName(const std::string& name);

class CFormPrinterName : public wizard::CWizardPage {
 public:
  CFormPrinterName() : wizard::CWizardPage("form_printer_name") {}
  // Proposes a unique queue name (what the user typed before is discarded) and selects
  // the page.
  void Enter() override;
  void OnClick(const ui::Notify& notify) override;
  void OnTextChanged(const ui::Notify& notify) override;

 private:
  void FindControls();
  // Shows or clears the duplicate-name message; true for a duplicate.
  bool CheckDuplicate();
  void Next();

  ui::Edit* nameEdit_ = nullptr;
  ui::CheckBox* defaultCheck_ = nullptr;
  ui::Label* messageLabel_ = nullptr;
};

}  // namespace velmora::pages
