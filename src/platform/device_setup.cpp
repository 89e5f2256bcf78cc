/*
 * Computes the byte sizes two size-queried Windows calls expect, counting text as two-byte UTF-16
 * units.
 */
#include "platform/device_setup.h"

#include <cstdio>
#include <cstring>

#include "common/text.h"

namespace velmora::platform {

uint32_t InterfaceDetailBytes(const std::string& devicePath) {
  // SP_DEVICE_INTERFACE_DETAIL_DATA_W: a DWORD cbSize, then the path.
  return static_cast<uint32_t>(4 + (text::Utf16Length(devicePath) + 1) * 2);
}

uint32_t MultiSzBytes(const std::vector<std::string>& list) {
  // One unit for the list's closing terminator: {"AB"} gives (1 + 3) * 2 = 8 bytes, and an empty
  // list gives 2.
  size_t units = 1;
  for (const std::string& s : list) units += text::Utf16Length(s) + 1;
  return static_cast<uint32_t>(units * 2);
}

}  // namespace velmora::platform
