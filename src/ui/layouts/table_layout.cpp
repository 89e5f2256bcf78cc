// The table layout (see table_layout.h).
#include "ui/layouts/table_layout.h"

#include <algorithm>

#include "common/text.h"
#include "ui/attributes.h"
#include "ui/toolkit.h"
#include "ui/window.h"

namespace velmora::ui {

bool TableLayout::IsA(std::string_view typeName) const {
  return text::EqualsNoCase(typeName, "TableLayout") || Container::IsA(typeName);
}

// Values below 1 become 1, which keeps the division by columns_ in SetPos from being by zero.
void TableLayout::SetColumns(int columns) {
  columns_ = std::max(1, columns);
  NeedLayout();
}

// columns must be at least 1 and itemheight at least 0; on success both names still reach
// Container.
bool TableLayout::SetAttribute(std::string_view name, std::string_view value, std::string* error) {
  std::string n = text::ToLower(name);
  if (n == "columns" || n == "itemheight") {
    int v = 0;
    if (!ParseIntAttr(value, v) || v < (n == "columns" ? 1 : 0))
      return BadAttr(error, n, value, n == "columns" ? "a positive integer" : "a non-negative integer");
    if (n == "columns") SetColumns(v);
    else itemHeight_ = v;
  }
  return Container::SetAttribute(name, value, error);
}

// Children are placed in the plain inset area, without ChildArea, so no scroll offset applies
// here.
void TableLayout::SetPos(const Rect& rect) {
  Control::SetPos(rect);
  Rect avail = Deflate(rect, inset_);
  std::vector<Control*> flow;
  for (const auto& c : children_) {
    if (c->OwnVisible() && !c->IsFloat()) flow.push_back(c.get());
  }
  // The inset width less the gaps, shared evenly: 310 wide, 3 columns and padding 5 give (310 -
  // 10) / 3 = 100.
  const long long cellW = (0LL + avail.Width() - static_cast<long long>(childPadding_) * (columns_ - 1)) / columns_;
  long long top = avail.top;
  for (size_t start = 0; start < flow.size(); start += static_cast<size_t>(columns_)) {
    size_t end = std::min(flow.size(), start + static_cast<size_t>(columns_));
    // The row height is itemheight when set, else the tallest positive fixed height in the row,
    // else 30.
    int rowH = itemHeight_;
    if (rowH == 0) {
      for (size_t i = start; i < end; ++i) rowH = std::max(rowH, flow[i]->FixedHeight());
      if (rowH == 0) rowH = 30;
    }
    for (size_t i = start; i < end; ++i) {
      const long long col = static_cast<long long>(i - start);
      // Columns step by cell width plus padding; a child's padding shrinks its cell and fixed
      // sizes then count from the cell's top-left.
      const long long left = avail.left + col * (cellW + childPadding_);
      Rect r = Deflate(LayoutRect(left, top, left + cellW, top + rowH), flow[i]->Padding());
      ApplyFixedSize(r, *flow[i]);
      flow[i]->SetPos(r);
    }
    top += 0LL + rowH + childPadding_;
  }
  PlaceFloats(rect);
}

}  // namespace velmora::ui
