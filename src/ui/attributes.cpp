/*
 * Parses attribute text from layout files into booleans, integers, sizes, rectangles, insets and
 * colours, and splits lists. Each parser trims blanks first and assigns its output only on
 * success. Size, rectangle and inset values all go through ParseInts, which calls ParseIntAttr
 * once for each comma-separated field.
 */
#include "ui/attributes.h"

#include <charconv>

#include "common/text.h"

namespace velmora::ui {

namespace {

// Only space, tab, CR and LF count as blanks.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

// The value must hold exactly count fields. Example: "1,2" with count 2 gives 1 and 2, while
// "1,2,3" fails at the second field because another comma follows it. Each field is trimmed and
// may be hex.
bool ParseInts(std::string_view value, int* out, size_t count) {
  size_t i = 0;
  for (size_t k = 0; k < count; ++k) {
    size_t j = value.find(',', i);
    if (k + 1 < count && j == std::string_view::npos) return false;
    if (k + 1 == count) {
      if (j != std::string_view::npos) return false;
      j = value.size();
    }
    if (!ParseIntAttr(value.substr(i, j - i), out[k])) return false;
    i = j + 1;
  }
  return true;
}

}  // namespace

bool ParseBoolAttr(std::string_view value, bool& out) {
  std::string v = text::ToLower(Trim(value));
  if (v == "true" || v == "1" || v == "yes") {
    out = true;
    return true;
  }
  if (v == "false" || v == "0" || v == "no") {
    out = false;
    return true;
  }
  return false;
}

// Example: " -0x1F " is trimmed, the minus is taken, the hex prefix is removed, and the result is
// -31. Values outside the 32-bit range fail, and so do trailing characters.
bool ParseIntAttr(std::string_view value, int& out) {
  value = Trim(value);
  if (value.empty()) return false;
  bool negative = false;
  if (value.front() == '-' || value.front() == '+') {
    negative = value.front() == '-';
    value.remove_prefix(1);
  }
  int base = 10;
  // "0x" alone (size 2) stays base 10, and the 'x' then makes from_chars stop short, so it fails.
  if (value.size() > 2 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X')) {
    base = 16;
    value.remove_prefix(2);
  }
  if (value.empty()) return false;
  long long v = 0;
  auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v, base);
  if (ec != std::errc() || end != value.data() + value.size()) return false;
  if (negative) v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return false;
  out = static_cast<int>(v);
  return true;
}

bool ParseSizeAttr(std::string_view value, Size& out) {
  int v[2];
  if (!ParseInts(value, v, 2)) return false;
  out = Size{v[0], v[1]};
  return true;
}

bool ParseRectAttr(std::string_view value, Rect& out) {
  int v[4];
  if (!ParseInts(value, v, 4)) return false;
  out = Rect{v[0], v[1], v[2], v[3]};
  return true;
}

bool ParseInsetsAttr(std::string_view value, Insets& out) {
  int v[4];
  if (!ParseInts(value, v, 4)) return false;
  out = Insets{v[0], v[1], v[2], v[3]};
  return true;
}

// Example: "#FF0000" has six hex digits and gets alpha FF, giving 0xFFFF0000. Hex input must have
// six or eight digits, while decimal input may have any length that fits in 32 bits.
bool ParseColorAttr(std::string_view value, uint32_t& out) {
  value = Trim(value);
  std::string_view digits;
  bool hex = false;
  if (!value.empty() && value.front() == '#') {
    digits = value.substr(1);
    hex = true;
  } else if (value.size() > 2 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X')) {
    digits = value.substr(2);
    hex = true;
  } else {
    digits = value;
  }
  if (digits.empty()) return false;
  unsigned long long v = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v, hex ? 16 : 10);
  if (ec != std::errc() || end != digits.data() + digits.size() || v > 0xFFFFFFFFull) return false;
  if (hex && digits.size() == 6) v |= 0xFF000000u;  // #RRGGBB is opaque
  else if (hex && digits.size() != 8) return false;
  out = static_cast<uint32_t>(v);
  return true;
}

// Example: "a; ;b;" gives ["a","b"]. Running up to i == size also visits the part after a trailing
// separator, and an empty value gives an empty list.
std::vector<std::string> SplitList(std::string_view value, char separator) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i <= value.size()) {
    size_t j = value.find(separator, i);
    if (j == std::string_view::npos) j = value.size();
    std::string_view part = Trim(value.substr(i, j - i));
    if (!part.empty()) out.emplace_back(part);
    i = j + 1;
  }
  return out;
}

// When error is null, only false is returned.
bool BadAttr(std::string* error, std::string_view name, std::string_view value, std::string_view expected) {
  if (error != nullptr) {
    *error = "attribute \"" + std::string(name) + "\": bad value \"" + std::string(value) + "\" (" +
             std::string(expected) + " expected)";
  }
  return false;
}

}  // namespace velmora::ui
