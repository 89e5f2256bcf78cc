// The pages of the device road (the search page, the USB printer list, the Bluetooth
// page), made by name for the main window's page table.
#pragma once

#include <memory>
#include <string_view>

#include "wizard/wizard_page.h"

namespace velmora::pages {

// The page of that name when this road holds it, else null.
std::unique_ptr<wizard::CWizardPage> CreateDevicePage(std::string_view pageName);

}  // namespace velmora::pages
