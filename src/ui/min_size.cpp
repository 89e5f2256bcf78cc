// The smallest room a control tree needs (see min_size.h).
#include "ui/min_size.h"

#include <algorithm>

#include "ui/layouts/container.h"
#include "ui/layouts/table_layout.h"

namespace velmora::ui {

namespace {

// A positive fixed size wins outright; otherwise the larger of the minimum and the measured need
// is taken, clamped. For example, fixed 0, minimum 50 and needed 120 give 120.
int Own(int fixed, int minimum, long long needed) {
  if (fixed > 0) return fixed;
  return ClampCoordinate(std::max<long long>(minimum, needed));
}

}  // namespace

Size MinimumSize(const Control& control) {
  Size content = ContentSize(control);
  const auto* box = dynamic_cast<const Container*>(&control);
  // A vertically scrolling container keeps its measured width, but its height shrinks to its top
  // plus bottom inset, since its children can scroll.
  if (box != nullptr && box->HasVScrollBar()) content.cy = ClampCoordinate(0LL + box->Inset().top + box->Inset().bottom);
  return Size{Own(control.FixedWidth(), control.MinWidth(), content.cx),
              Own(control.FixedHeight(), control.MinHeight(), content.cy)};
}

Size ContentSize(const Control& control) {
  const auto* box = dynamic_cast<const Container*>(&control);
  long long w = 0, h = 0;
  if (box != nullptr) {
    const ControlKind kind = control.Kind();
    const bool horizontal = kind == ControlKind::HorizontalLayout;
    const bool vertical = kind == ControlKind::VerticalLayout;
    const bool pages = kind == ControlKind::TabLayout;
    const auto* table = dynamic_cast<const TableLayout*>(&control);
    // A column count below 1 counts as 1, so the row division below never divides by zero.
    const int columns = table != nullptr ? std::max(1, table->Columns()) : 1;
    int counted = 0;
    for (int i = 0; i < box->ChildCount(); ++i) {
      const Control* c = box->ChildAt(i);
      if (c->IsFloat() || (!pages && !c->OwnVisible())) continue;
      Size s = MinimumSize(*c);
      // Sums are taken in long long so that large sizes and paddings cannot overflow before
      // ClampCoordinate.
      long long cw = 0LL + s.cx + c->Padding().left + c->Padding().right;
      long long ch = 0LL + s.cy + c->Padding().top + c->Padding().bottom;
      if (horizontal) {
        w += cw + (counted > 0 ? box->ChildPadding() : 0);
        h = std::max(h, ch);
      } else if (vertical) {
        h += ch + (counted > 0 ? box->ChildPadding() : 0);
        w = std::max(w, cw);
      } else {
        // Tables and other containers take the widest child, multiplied by the column count for a
        // table. The height is a table's positive ItemHeight, else the tallest child.
        w = std::max(w, cw * columns);
        h = std::max(h, table != nullptr && table->ItemHeight() > 0 ? table->ItemHeight() : ch);
      }
      ++counted;
    }
    // A table's cells come in rows of `columns`.
    if (table != nullptr) h *= (counted + columns - 1) / columns;
    const Insets& in = box->Inset();
    w += 0LL + in.left + in.right;
    h += 0LL + in.top + in.bottom;
  }
  return Size{ClampCoordinate(w), ClampCoordinate(h)};
}

}  // namespace velmora::ui
