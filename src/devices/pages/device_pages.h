// The wizard pages of the devices folder (the search page, the USB printer list, the
// Bluetooth page), made by name for the main window's page table.
#pragma once

#include <memory>
#include <string_view>

#include "wizard/pages.h"

namespace velmora::devices {

// The page of that name when this folder holds it, else null.
std::unique_ptr<wizard::CWizardPage> CreateDevicePage(std::string_view pageName);

}  // namespace velmora::devices
