/*
 * Finds a numeric-id resource in the executable's own module and returns its bytes as a span over
 * the mapped image, without copying. Find, load and lock failures each report their own error.
 */
#include "platform/win32/win32_api.h"

#include "platform/errors.h"
#include "platform/win32/files/win32_resources.h"

namespace velmora::platform::win32 {

uint32_t Win32Resources::Find(const std::string& type, uint32_t id, std::span<const uint8_t>& data) {
  if (id > 0xFFFF) return kErrorResourceNameNotFound;  // numeric ids are 16 bits
  std::wstring typeName = Wide(type);
  HRSRC info = ::FindResourceW(nullptr, MAKEINTRESOURCEW(id), typeName.c_str());
  if (!info) return LastErrorOr(kErrorResourceNameNotFound);
  HGLOBAL loaded = ::LoadResource(nullptr, info);
  if (!loaded) return LastErrorOr(kErrorResourceDataNotFound);
  DWORD size = ::SizeofResource(nullptr, info);
  const void* bytes = ::LockResource(loaded);
  // A zero-size resource may lock to null, so a null pointer counts as a failure only when there
  // is data.
  if (!bytes && size) return LastErrorOr(kErrorResourceDataNotFound);
  // Resources of the running image stay mapped for the whole run.
  data = size ? std::span<const uint8_t>(static_cast<const uint8_t*>(bytes), size) : std::span<const uint8_t>();
  return kOk;
}

}  // namespace velmora::platform::win32
