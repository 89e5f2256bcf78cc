/*
 * Converts IPv4 addresses between host-order numbers and dotted-decimal text; the parser accepts
 * exactly four decimal parts.
 */
#include "platform/sockets.h"

#include <cstdio>

namespace velmora::platform {

std::string FormatIpv4(uint32_t ip) {
  char text[16];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", (ip >> 24) & 0xFF, (ip >> 16) & 0xFF, (ip >> 8) & 0xFF, ip & 0xFF);
  return text;
}

bool ParseIpv4(const std::string& text, uint32_t& ip) {
  uint32_t value = 0;
  int parts = 0;
  size_t i = 0;
  while (parts < 4) {
    size_t start = i;
    uint32_t part = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - start < 3) {
      part = part * 10 + static_cast<uint32_t>(text[i] - '0');
      ++i;
    }
    if (i == start || part > 255) return false;
    if (i < text.size() && text[i] >= '0' && text[i] <= '9') return false;  // a fourth digit
    value = (value << 8) | part;
    ++parts;
    if (parts < 4) {
      if (i >= text.size() || text[i] != '.') return false;
      ++i;
    }
  }
  if (i != text.size()) return false;
  ip = value;
  return true;
}

}  // namespace velmora::platform
