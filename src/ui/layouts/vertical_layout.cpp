// The vertical layout (see vertical_layout.h).
#include "ui/layouts/vertical_layout.h"

#include "ui/layouts/flow_layout.h"

#include <algorithm>

#include "common/text.h"
#include "ui/attributes.h"
#include "ui/toolkit.h"
#include "ui/window.h"

namespace velmora::ui {

bool VerticalLayout::IsA(std::string_view typeName) const {
  return text::EqualsNoCase(typeName, "VerticalLayout") || Container::IsA(typeName);
}

// Control::SetPos stores the rect first. FlowLayout<true> then places children inside
// ChildArea(rect), with childPadding_ between them and sizes passed through Container::Clamp.
// PlaceFloats runs last, against the whole rect.
void VerticalLayout::SetPos(const Rect& rect) {
  Control::SetPos(rect);
  FlowLayout<true>(children_, ChildArea(rect), childPadding_, &Container::Clamp);
  PlaceFloats(rect);
}

}  // namespace velmora::ui
