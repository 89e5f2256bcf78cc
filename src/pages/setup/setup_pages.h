// The pages of the setup road (start, manufacturer, port, model pages, custom port,
// queue name, summary and finish page), made by name for the main window's page table.
#pragma once

#include <memory>
#include <string_view>

#include "wizard/wizard_page.h"

namespace velmora::pages {

// The page of that name when this road holds it, else null.
std::unique_ptr<wizard::CWizardPage> CreateSetupPage(std::string_view pageName);

}  // namespace velmora::pages
