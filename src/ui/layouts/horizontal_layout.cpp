// The horizontal layout (see horizontal_layout.h).
#include "ui/layouts/horizontal_layout.h"

#include "ui/layouts/flow_layout.h"

#include <algorithm>

#include "common/text.h"
#include "ui/attributes.h"
#include "ui/toolkit.h"
#include "ui/window.h"

namespace velmora::ui {

bool HorizontalLayout::IsA(std::string_view typeName) const {
  return text::EqualsNoCase(typeName, "HorizontalLayout") || Container::IsA(typeName);
}

// The own rect first, then ChildArea (inset and scroll range) feeds a left-to-right flow using
// Container::Clamp's bound rules; floating children are placed last against the full rect, not the
// inset area.
void HorizontalLayout::SetPos(const Rect& rect) {
  Control::SetPos(rect);
  FlowLayout<false>(children_, ChildArea(rect), childPadding_, &Container::Clamp);
  PlaceFloats(rect);
}

}  // namespace velmora::ui
