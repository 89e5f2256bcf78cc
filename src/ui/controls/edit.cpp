// The Edit control (see edit.h).
#include "ui/controls/edit.h"

#include <algorithm>

#include "common/text.h"
#include "ui/attributes.h"
#include "ui/toolkit.h"
#include "ui/window.h"

namespace velmora::ui {

namespace {

// Cuts a UTF-8 text to at most `units` UTF-16 code units, on a code point boundary.
std::string CutToUnits(std::string_view s, size_t units) {
  size_t used = 0;
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the sequence length. A stray continuation or invalid byte counts as a
    // 1-byte character.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    // Only 4-byte sequences lie outside the BMP, so they need a UTF-16 surrogate pair. For
    // example, "a😀b" cut to 2 units keeps only "a", because the emoji would make 3.
    size_t need = len == 4 ? 2 : 1;
    if (used + need > units) break;
    used += need;
    // The clamp stops a sequence cut short at the end of the input from pushing i past the text.
    i = std::min(s.size(), i + len);
  }
  return std::string(s.substr(0, i));
}

}  // namespace

bool Edit::IsA(std::string_view t) const { return text::EqualsNoCase(t, "Edit") || Label::IsA(t); }

void Edit::SetReadOnly(bool readOnly) {
  readOnly_ = readOnly;
  Changed(ChangeKind::Look);
}

void Edit::SetMaxChar(int maxChar) {
  // Negative limits become 0, which means no limit.
  maxChar_ = std::max(0, maxChar);
  Changed(ChangeKind::Look);
}

bool Edit::UserType(std::string_view typed) {
  if (!IsEnabled() || !IsVisible() || readOnly_) return false;
  // The digit check runs before cutting. An empty text passes, and any non-ASCII-digit rejects the
  // whole input.
  if (numberOnly_ && !std::all_of(typed.begin(), typed.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  std::string t = maxChar_ > 0 ? CutToUnits(typed, static_cast<size_t>(maxChar_)) : std::string(typed);
  // Compared after cutting, so a paste that cuts down to the current text raises nothing.
  if (t == Text()) return true;
  SetText(t);
  RaiseNotify(NotifyKind::TextChanged);
  return true;
}

// Return is raised whatever the multi-line flag is.
bool Edit::UserReturn() {
  if (!IsEnabled() || !IsVisible()) return false;
  RaiseNotify(NotifyKind::Return);
  return true;
}

bool Edit::SetAttribute(std::string_view name, std::string_view value, std::string* error) {
  std::string n = text::ToLower(name);
  // The four boolean attributes share one parse and one error message. "maxchar" accepts 0. All
  // names then go on to Label::SetAttribute.
  if (n == "readonly" || n == "password" || n == "multiline" || n == "numberonly") {
    bool b = false;
    if (!ParseBoolAttr(value, b)) return BadAttr(error, n, value, "true or false");
    if (n == "readonly") readOnly_ = b;
    if (n == "password") password_ = b;
    if (n == "multiline") multiLine_ = b;
    if (n == "numberonly") numberOnly_ = b;
  } else if (n == "maxchar") {
    int v = 0;
    if (!ParseIntAttr(value, v) || v < 0) return BadAttr(error, n, value, "a non-negative integer");
    maxChar_ = v;
  }
  return Label::SetAttribute(name, value, error);
}

}  // namespace velmora::ui
