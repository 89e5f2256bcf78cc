// The Menu control (see menu.h).
#include "ui/controls/menu.h"

#include <algorithm>

#include "common/text.h"
#include "ui/attributes.h"
#include "ui/toolkit.h"
#include "ui/window.h"

namespace velmora::ui {

bool Menu::IsA(std::string_view t) const { return text::EqualsNoCase(t, "Menu") || Container::IsA(t); }

}  // namespace velmora::ui
