// The IpAddress control (see ip_address.h).
#include "ui/controls/ip_address.h"

#include <algorithm>

#include "common/text.h"
#include "ui/attributes.h"
#include "ui/toolkit.h"
#include "ui/window.h"

namespace velmora::ui {

bool IpAddress::IsA(std::string_view t) const { return text::EqualsNoCase(t, "IPAddress") || Edit::IsA(t); }

bool IpAddress::IsValidAddress(std::string_view s) {
  int parts = 0;
  size_t i = 0;
  while (true) {
    size_t start = i;
    int value = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && i - start < 3) value = value * 10 + (s[i++] - '0');
    if (i == start || value > 255) return false;
    ++parts;
    if (i == s.size()) break;
    // A fifth field is refused here, before its digits are read.
    if (s[i] != '.' || parts == 4) return false;
    ++i;
  }
  return parts == 4;
}

// Invalid text is dropped without any signal and the old text stays; blank is always taken.
void IpAddress::SetText(std::string_view t) {
  if (t.empty() || IsValidAddress(t)) Edit::SetText(t);
}

bool IpAddress::SetAddress(std::string_view dotted) {
  if (!dotted.empty() && !IsValidAddress(dotted)) return false;
  Edit::SetText(dotted);
  return true;
}

bool IpAddress::Address(uint32_t& out) const {
  if (!IsValidAddress(Text())) return false;
  uint32_t v = 0;
  int part = 0;
  for (char c : Text()) {
    if (c == '.') {
      v = (v << 8) | static_cast<uint32_t>(part);
      part = 0;
    } else {
      part = part * 10 + (c - '0');
    }
  }
  out = (v << 8) | static_cast<uint32_t>(part);
  return true;
}

// Non-blank text that is not a full address is refused before Edit::UserType sees it.
bool IpAddress::UserType(std::string_view t) {
  if (!t.empty() && !IsValidAddress(t)) return false;
  return Edit::UserType(t);
}

}  // namespace velmora::ui
