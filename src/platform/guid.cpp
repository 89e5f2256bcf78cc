/*
 * Converts a Guid to and from its 38-character braced text form, with an uppercase writer, a
 * lowercase wrapper and a parser that also accepts the bare 36-character form.
 */
#include "platform/guid.h"

#include <cctype>
#include <cstdio>

#include "common/text.h"

namespace velmora::platform {

std::string GuidText(const Guid& g) {
  // 38 characters plus the terminator fit in 40; data4's eight bytes print as two hex pairs, a
  // dash, then six pairs.
  char buf[40];
  std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", static_cast<unsigned>(g.data1),
                g.data2, g.data3, g.data4[0], g.data4[1], g.data4[2], g.data4[3], g.data4[4], g.data4[5], g.data4[6],
                g.data4[7]);
  return buf;
}

bool ParseGuid(const std::string& textIn, Guid& out) {
  std::string text = textIn;
  // Braces are stripped only when both are present on a 38-character string; a lone brace leaves
  // the wrong length and fails the next check.
  if (text.size() == 38 && text.front() == '{' && text.back() == '}') text = text.substr(1, 36);
  if (text.size() != 36) return false;
  std::string hex;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash != (text[i] == '-')) return false;
    if (dash) continue;
    if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    hex += text[i];
  }
  auto take = [&](size_t at, size_t digits) { return std::stoull(hex.substr(at, digits), nullptr, 16); };
  Guid g;
  g.data1 = static_cast<uint32_t>(take(0, 8));
  g.data2 = static_cast<uint16_t>(take(8, 4));
  g.data3 = static_cast<uint16_t>(take(12, 4));
  for (size_t i = 0; i < 8; ++i) g.data4[i] = static_cast<uint8_t>(take(16 + 2 * i, 2));
  out = g;
  return true;
}

std::string GuidTextLower(const Guid& guid) { return text::ToLower(GuidText(guid)); }

}  // namespace velmora::platform
