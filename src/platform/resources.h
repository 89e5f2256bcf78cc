// Embedded resources port: the program's own resources (catalogue XML 131, profile
// XML 132, package ZIPRES 129). The Windows build reads its Win32 resources; the
// native build reads data linked into the executable.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace velmora::platform {

inline constexpr uint32_t kResourceCatalogue = 131;  // type "XML"
inline constexpr uint32_t kResourceProfile = 132;    // type "XML"
inline constexpr uint32_t kResourcePackage = 129;    // type "ZIPRES"

class Resources {
 public:
  virtual ~Resources() = default;
  // FindResource + LoadResource + SizeofResource + LockResource. Returns a Win32 error:
  // kErrorResourceTypeNotFound / kErrorResourceNameNotFound when missing. The bytes
  // stay valid for the whole run. A resource may legitimately be empty.
  virtual uint32_t Find(const std::string& type, uint32_t id, std::span<const uint8_t>& data) = 0;
};

}  // namespace velmora::platform
