// The Label control (see label.h).
#include "ui/controls/label.h"

#include <algorithm>

#include "common/text.h"
#include "ui/attributes.h"
#include "ui/toolkit.h"
#include "ui/window.h"

namespace velmora::ui {

bool Label::IsA(std::string_view t) const { return text::EqualsNoCase(t, "Label") || Control::IsA(t); }

}  // namespace velmora::ui
