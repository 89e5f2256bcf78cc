// The CheckBox control (see check_box.h).
#include "ui/controls/check_box.h"

#include <algorithm>

#include "common/text.h"
#include "ui/attributes.h"
#include "ui/toolkit.h"
#include "ui/window.h"

namespace velmora::ui {

bool CheckBox::IsA(std::string_view t) const { return text::EqualsNoCase(t, "CheckBox") || Option::IsA(t); }

}  // namespace velmora::ui
