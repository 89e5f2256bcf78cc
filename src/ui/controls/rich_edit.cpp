// The RichEdit control (see rich_edit.h).
#include "ui/controls/rich_edit.h"

#include <algorithm>

#include "common/text.h"
#include "ui/attributes.h"
#include "ui/toolkit.h"
#include "ui/window.h"

namespace velmora::ui {

bool RichEdit::IsA(std::string_view t) const { return text::EqualsNoCase(t, "RichEdit") || Edit::IsA(t); }

// Resets to one run at offset 0 in colour 0. It also clears the line-break state and the last
// append, then recounts breaks in the new text.
void RichEdit::SetText(std::string_view t) {
  MutableText().assign(t);
  runs_.assign(1, Run{});
  breaks_ = 0;
  endsWithCr_ = false;
  CountBreaks(t);
  lastAppend_ = Append{};
  Changed(ChangeKind::Text);
}

// A run is added only when the colour differs from the last run. If the last run starts at this
// offset, no text follows it yet, so it is recoloured instead. After SetText(""), appending "ab"
// in red turns run {0,0} into {0,red}. Finally the last run is merged into the previous one when
// both end up the same colour.
void RichEdit::AppendText(std::string_view t, uint32_t colorref) {
  std::string& content = MutableText();
  size_t offset = content.size();
  content.append(t);
  if (runs_.back().color != colorref) {
    if (runs_.back().offset == offset) runs_.back().color = colorref;
    else runs_.push_back(Run{offset, colorref});
    if (runs_.size() >= 2 && runs_[runs_.size() - 2].color == runs_.back().color) runs_.pop_back();
  }
  CountBreaks(t);
  lastAppend_ = Append{offset, t.size(), colorref};
  Changed(ChangeKind::TextAppended);
}

// runs_ stays sorted by offset and is never empty. The search finds the first run starting after
// `offset`, and the run before it covers `offset`.
uint32_t RichEdit::ColorAt(size_t offset) const {
  auto it = std::upper_bound(runs_.begin(), runs_.end(), offset,
                             [](size_t off, const Run& r) { return off < r.offset; });
  if (it == runs_.begin()) return runs_.front().color;
  return std::prev(it)->color;
}

// "\r\n" counts once: '\r' counts, and a '\n' right after it does not. endsWithCr_ carries across
// calls, so a pair split between two appends is still counted once.
void RichEdit::CountBreaks(std::string_view t) {
  for (char c : t) {
    if (c == '\n') {
      if (!endsWithCr_) ++breaks_;
      endsWithCr_ = false;
    } else if (c == '\r') {
      ++breaks_;
      endsWithCr_ = true;
    } else {
      endsWithCr_ = false;
    }
  }
}

}  // namespace velmora::ui
