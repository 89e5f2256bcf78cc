/*
 * Implements the base page's navigation helpers, which all go through the frame_ back pointer that
 * the main window sets. It also provides a page builder that takes one optional extra factory,
 * falls back on the wizard's own page classes by name, and then on a plain page. Pages reach each
 * other only through the frame: EnterPage looks a page up by name and runs its Enter, SelectSelf
 * asks the frame to show this page, and CloseWizard closes the window with code 2.
 */
#include "wizard/pages.h"

#include "wizard/form_custom_port.h"
#include "wizard/form_custom_printer_mode.h"
#include "wizard/form_main.h"
#include "wizard/form_printer_driver.h"
#include "wizard/form_printer_manufacturer.h"
#include "wizard/form_printer_mode.h"
#include "wizard/form_printer_mode2.h"
#include "wizard/form_printer_name.h"
#include "wizard/form_printer_port.h"
#include "wizard/form_setup_end.h"
#include "wizard/form_setup_prepare.h"
#include "wizard/main_frame.h"

namespace velmora::wizard {

// The default entering operation only makes the page visible.
void CWizardPage::Enter() { SelectSelf(); }

// Precondition: frame_ is set, since this helper has no null check.
WizardState& CWizardPage::State() const { return frame_->State(); }

void CWizardPage::SelectSelf() {
  // Does nothing before the page is attached to a frame, and a false result from SelectPage is
  // ignored.
  if (frame_ != nullptr) frame_->SelectPage(pageName_);
}

bool CWizardPage::EnterPage(std::string_view pageName) {
  // False when the page is not attached or when no page has that name (the frame's lookup ignores
  // case).
  if (frame_ == nullptr) return false;
  CWizardPage* page = frame_->Page(pageName);
  if (page == nullptr) return false;
  // Runs the target's own Enter, which for a plain page just selects it.
  page->Enter();
  return true;
}

void CWizardPage::CloseWizard() {
  // Does nothing while the page is not attached.
  if (frame_ != nullptr) frame_->CloseWithCode2();
}

const std::vector<std::string_view>& PageNames() {
  // The same 25 names in registration order, built once on the first call.
  static const std::vector<std::string_view> names = {
      "form_main",
      "form_printer_port",
      "form_custom_printer_mode",
      "form_custom_port",
      "form_printer_search",
      "form_printer_mode",
      "form_printer_mode2",
      "form_printer_bluetooth",
      "form_printer_driver",
      "form_printer_manufacturer",
      "form_printer_name",
      "form_setup_prepare",
      "form_setup_end",
      "form_delete_printer",
      "form_delete_driver",
      "form_delete_prepare",
      "form_update_driver",
      "form_update_prepare",
      "form_printer_tcpmon",
      "form_printer_udp",
      "form_enum_usb_printer",
      "form_config_network",
      "form_printer_tcpmon_config_from_usb_prepare1",
      "form_printer_tcpmon_config_from_usb_prepare2",
      "form_printer_tcpmon_special_ip",
  };
  return names;
}

namespace {

// The wizard's own pages by name.
std::unique_ptr<CWizardPage> CreateWizardPage(std::string_view name) {
  // Comparisons are exact and case-sensitive. form_printer_search, form_printer_bluetooth and
  // form_enum_usb_printer have no class here and reach the null result below.
  if (name == "form_main") return std::make_unique<CFormMain>();
  if (name == "form_printer_port") return std::make_unique<CFormPrinterPort>();
  if (name == "form_custom_printer_mode") return std::make_unique<CFormCustomPrinterMode>();
  if (name == "form_custom_port") return std::make_unique<CFormCustomPort>();
  if (name == "form_printer_mode") return std::make_unique<CFormPrinterMode>();
  if (name == "form_printer_mode2") return std::make_unique<CFormPrinterMode2>();
  if (name == "form_printer_driver") return std::make_unique<CFormPrinterDriver>();
  if (name == "form_printer_manufacturer") return std::make_unique<CFormPrinterManufacturer>();
  if (name == "form_printer_name") return std::make_unique<CFormPrinterName>();
  if (name == "form_setup_prepare") return std::make_unique<CFormSetupPrepare>();
  if (name == "form_setup_end") return std::make_unique<CFormSetupEnd>();
  if (name == "form_delete_printer") return std::make_unique<CFormDeletePrinter>();
  if (name == "form_delete_driver") return std::make_unique<CFormDeleteDriver>();
  if (name == "form_delete_prepare") return std::make_unique<CFormDeletePrepare>();
  if (name == "form_update_driver") return std::make_unique<CFormUpdateDriver>();
  if (name == "form_update_prepare") return std::make_unique<CFormUpdatePrepare>();
  if (name == "form_printer_tcpmon") return std::make_unique<CFormPrinterTcpMon>();
  if (name == "form_printer_udp") return std::make_unique<CFormPrinterUdp>();
  if (name == "form_config_network") return std::make_unique<CFormConfigNetwork>();
  if (name == "form_printer_tcpmon_config_from_usb_prepare1")
    return std::make_unique<CFormPrinterTcpMonConfigFromUsbPrepare1>();
  if (name == "form_printer_tcpmon_config_from_usb_prepare2")
    return std::make_unique<CFormPrinterTcpMonConfigFromUsbPrepare2>();
  if (name == "form_printer_tcpmon_special_ip") return std::make_unique<CFormPrinterTcpMonSpecialIp>();
  // Null tells CreatePages to fall back on a plain page.
  return nullptr;
}

}  // namespace

// Priority for each name: the extra factory, then the wizard's own classes, then a plain page.
std::vector<std::unique_ptr<CWizardPage>> CreatePages(const PageFactory& extra) {
  std::vector<std::unique_ptr<CWizardPage>> pages;
  for (std::string_view name : PageNames()) {
    // An empty extra factory is skipped, and a null result from it falls through to the next
    // source.
    std::unique_ptr<CWizardPage> page = extra ? extra(name) : nullptr;
    if (!page) page = CreateWizardPage(name);
    // The fallback makes sure the result always holds one page per name, 25 in all.
    if (!page) page = std::make_unique<CWizardPage>(name);
    pages.push_back(std::move(page));
  }
  return pages;
}

}  // namespace velmora::wizard
