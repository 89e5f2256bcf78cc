// Win32Registry: the registry port on the Win32 registry functions (RegCreateKeyEx,
// RegQueryValueEx, RegSetValueEx, RegDeleteValue, RegDeleteKey, RegDeleteTree, RegEnumKeyEx,
// RegEnumValue). Keys are opened without a WOW64 view flag, as the program itself
// opens them: HKCU\software is shared by both views, and the machine keys the program
// edits (below SYSTEM) are not redirected.
#pragma once

#include "platform/registry.h"

namespace velmora::platform::win32 {

class Win32Registry : public Registry {
 public:
  uint32_t CreateKey(RegRoot root, const std::string& path) override;
  uint32_t GetValue(RegRoot root, const std::string& path, const std::string& name, RegValue& out) override;
  uint32_t SetValue(RegRoot root, const std::string& path, const std::string& name, const RegValue& value) override;
  uint32_t DeleteValue(RegRoot root, const std::string& path, const std::string& name) override;
  uint32_t DeleteKey(RegRoot root, const std::string& path) override;
  uint32_t DeleteKeyTree(RegRoot root, const std::string& path) override;
  uint32_t EnumSubKeys(RegRoot root, const std::string& path, std::vector<std::string>& names) override;
  uint32_t EnumValueNames(RegRoot root, const std::string& path, std::vector<std::string>& names) override;
};

}  // namespace velmora::platform::win32
