// A GUID as Windows lays it out, with its registry text form.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace velmora::platform {

struct Guid {
  uint32_t data1 = 0;
  uint16_t data2 = 0;
  uint16_t data3 = 0;
  std::array<uint8_t, 8> data4{};
  bool operator==(const Guid&) const = default;
};

// The registry form "{00001101-0000-1000-8000-00805F9B34FB}" (capital letters).
std::string GuidText(const Guid& guid);
// The same in small letters, the form device paths carry.
std::string GuidTextLower(const Guid& guid);
// Reads the registry form (braces optional, letters either case); false for other text.
bool ParseGuid(const std::string& text, Guid& out);

}  // namespace velmora::platform
