// flow_layout.h: lays children along one axis (the horizontal and vertical layouts).
#pragma once

#include <memory>
#include <vector>

#include "ui/control.h"

namespace velmora::ui {

// Lays children along one axis: fixed sizes first, the rest shared equally. The sums
// run in 64 bits: a layout may give any int as a size or a padding.
template <bool kVertical>
void FlowLayout(const std::vector<std::unique_ptr<Control>>& children, const Rect& avail, int childPadding,
                int (*clamp)(int, int, int));

extern template void FlowLayout<false>(const std::vector<std::unique_ptr<Control>>&, const Rect&, int,
                                       int (*)(int, int, int));
extern template void FlowLayout<true>(const std::vector<std::unique_ptr<Control>>&, const Rect&, int,
                                      int (*)(int, int, int));

}  // namespace velmora::ui
