// Win32Resources: the resources of the running program (FindResource, LoadResource,
// SizeofResource, LockResource on the executable's own module). The type is a
// resource type name ("XML", "ZIPRES"); the id is numeric (MAKEINTRESOURCE).
#pragma once

#include "platform/resources.h"

namespace velmora::platform::win32 {

class Win32Resources : public Resources {
 public:
  uint32_t Find(const std::string& type, uint32_t id, std::span<const uint8_t>& data) override;
};

}  // namespace velmora::platform::win32
