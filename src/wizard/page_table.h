// The wizard's 25 pages in registration order, and how the main window gets an object
// of each: every road of src/pages/ offers a factory that makes the pages it holds by
// name; the application hands the factories to the main window. A name that no
// factory knows gets a plain page whose entering operation only selects it (the pages
// whose work comes later).
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "wizard/wizard_page.h"

namespace velmora::wizard {

// The page names of the table, in registration order.
const std::vector<std::string_view>& PageNames();

// Makes the page of a name, or null when the factory does not know it.
using PageFactory = std::function<std::unique_ptr<CWizardPage>(std::string_view pageName)>;

// One object of every page, in registration order: the factories are asked in their
// order; a name none of them knows gets a plain page.
std::vector<std::unique_ptr<CWizardPage>> CreatePages(const std::vector<PageFactory>& factories);

}  // namespace velmora::wizard
