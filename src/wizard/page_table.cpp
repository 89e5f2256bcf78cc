/*
 * Holds the 25 page names in registration order and builds one page object per name by asking the
 * factories in turn. The main window registers the result in that order.
 */
#include "wizard/page_table.h"

namespace velmora::wizard {

// Built once on the first call; the views point at string literals, so they stay valid.
const std::vector<std::string_view>& PageNames() {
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

std::vector<std::unique_ptr<CWizardPage>> CreatePages(const std::vector<PageFactory>& factories) {
  std::vector<std::unique_ptr<CWizardPage>> pages;
  for (std::string_view name : PageNames()) {
    std::unique_ptr<CWizardPage> page;
    for (const PageFactory& factory : factories) {
      // Empty factories are skipped. The first factory that returns a page wins, and later ones
      // are not asked for that name.
      if (factory) page = factory(name);
      if (page) break;
    }
    // An unknown name gets a plain CWizardPage, so every name yields a page; with no factories,
    // all 25 are plain pages.
    if (!page) page = std::make_unique<CWizardPage>(name);
    pages.push_back(std::move(page));
  }
  return pages;
}

}  // namespace velmora::wizard
