#include "platform/device_setup.h"

#include <cstdio>
#include <cstring>

#include "common/text.h"

namespace velmora::platform {

bool operator==(const Guid& a, const Guid& b) {
  return a.data1 == b.data1 && a.data2 == b.data2 && a.data3 == b.data3 &&
         std::memcmp(a.data4, b.data4, sizeof a.data4) == 0;
}

std::string GuidText(const Guid& g) {
  char s[40];
  std::snprintf(s, sizeof s, "{%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x}", static_cast<unsigned>(g.data1),
                g.data2, g.data3, g.data4[0], g.data4[1], g.data4[2], g.data4[3], g.data4[4], g.data4[5], g.data4[6],
                g.data4[7]);
  return s;
}

uint32_t InterfaceDetailBytes(const std::string& devicePath) {
  // SP_DEVICE_INTERFACE_DETAIL_DATA_W: a DWORD cbSize, then the path.
  return static_cast<uint32_t>(4 + (text::Utf16Length(devicePath) + 1) * 2);
}

uint32_t MultiSzBytes(const std::vector<std::string>& list) {
  size_t units = 1;
  for (const std::string& s : list) units += text::Utf16Length(s) + 1;
  return static_cast<uint32_t>(units * 2);
}

}  // namespace velmora::platform
