// Laying children along one axis (see flow_layout.h).
#include "ui/layouts/flow_layout.h"

#include <algorithm>

#include "common/text.h"
#include "ui/attributes.h"
#include "ui/toolkit.h"
#include "ui/window.h"

namespace velmora::ui {

// Visible non-floating children share the main axis. Fixed sizes, each child's main-axis padding
// and the gaps between children come off first; the rest is split equally among children without a
// fixed size, the last of them also taking the remainder, e.g. 100 pixels over three gives 33, 33,
// 34.
template <bool kVertical>
void FlowLayout(const std::vector<std::unique_ptr<Control>>& children, const Rect& avail, int childPadding,
                int (*clamp)(int, int, int)) {
  std::vector<Control*> flow;
  for (const auto& c : children) {
    if (c->OwnVisible() && !c->IsFloat()) flow.push_back(c.get());
  }
  if (flow.empty()) return;
  auto mainFixed = [](Control* c) { return kVertical ? c->FixedHeight() : c->FixedWidth(); };
  auto mainPad = [](Control* c) {
    return kVertical ? 0LL + c->Padding().top + c->Padding().bottom : 0LL + c->Padding().left + c->Padding().right;
  };
  const long long total = kVertical ? 0LL + avail.bottom - avail.top : 0LL + avail.right - avail.left;
  // flow is non-empty here, so size() - 1 cannot wrap.
  long long fixed = static_cast<long long>(childPadding) * static_cast<long long>(flow.size() - 1);
  long long autoCount = 0;
  for (Control* c : flow) {
    fixed += mainPad(c);
    if (mainFixed(c) > 0) fixed += mainFixed(c);
    else ++autoCount;
  }
  // Never negative: when fixed parts overflow the room, auto children get 0 before min and max
  // apply.
  const long long remaining = std::max(0LL, total - fixed);
  const long long per = autoCount > 0 ? remaining / autoCount : 0;
  const long long extra = autoCount > 0 ? remaining % autoCount : 0;
  long long autoSeen = 0;
  long long pos = kVertical ? avail.top : avail.left;
  for (Control* c : flow) {
    const Insets& pad = c->Padding();
    int size;
    if (mainFixed(c) > 0) {
      size = mainFixed(c);
    } else {
      ++autoSeen;
      size = ClampCoordinate(per + (autoSeen == autoCount ? extra : 0));
    }
    Rect r;
    if (kVertical) {
      // Min and max are applied after sharing, so sizes may no longer sum to the total; the next
      // position follows the clamped size.
      size = clamp(size, c->MinHeight(), c->MaxHeight());
      pos += pad.top;
      // Cross axis: the fixed size, or the full available extent less the child's padding, then
      // clamped by min and max.
      int w = c->FixedWidth() > 0 ? c->FixedWidth() : ClampCoordinate(0LL + avail.Width() - pad.left - pad.right);
      w = clamp(w, c->MinWidth(), c->MaxWidth());
      r = LayoutRect(0LL + avail.left + pad.left, pos, 0LL + avail.left + pad.left + w, pos + size);
      pos += 0LL + size + pad.bottom + childPadding;
    } else {
      size = clamp(size, c->MinWidth(), c->MaxWidth());
      pos += pad.left;
      int h = c->FixedHeight() > 0 ? c->FixedHeight() : ClampCoordinate(0LL + avail.Height() - pad.top - pad.bottom);
      h = clamp(h, c->MinHeight(), c->MaxHeight());
      r = LayoutRect(pos, 0LL + avail.top + pad.top, pos + size, 0LL + avail.top + pad.top + h);
      pos += 0LL + size + pad.right + childPadding;
    }
    c->SetPos(r);
  }
}

template void FlowLayout<false>(const std::vector<std::unique_ptr<Control>>&, const Rect&, int, int (*)(int, int, int));
template void FlowLayout<true>(const std::vector<std::unique_ptr<Control>>&, const Rect&, int, int (*)(int, int, int));

}  // namespace velmora::ui
