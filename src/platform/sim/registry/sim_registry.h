// SimRegistry: the registry port on the machine's registry state.
#pragma once

#include "platform/registry.h"

namespace velmora::sim {

class Core;

// Implements platform::Registry over the Core it is given. It keeps no registry data of its own:
// its only field is the reference below.
class SimRegistry : public platform::Registry {
 public:
  explicit SimRegistry(Core& core) : core_(core) {}
  uint32_t CreateKey(platform::RegRoot root, const std::string& path) override;
  uint32_t GetValue(platform::RegRoot root, const std::string& path, const std::string& name,
                    platform::RegValue& out) override;
  uint32_t SetValue(platform::RegRoot root, const std::string& path, const std::string& name,
                    const platform::RegValue& value) override;
  uint32_t DeleteValue(platform::RegRoot root, const std::string& path, const std::string& name) override;
  uint32_t DeleteKey(platform::RegRoot root, const std::string& path) override;
  uint32_t DeleteKeyTree(platform::RegRoot root, const std::string& path) override;
  uint32_t EnumSubKeys(platform::RegRoot root, const std::string& path, std::vector<std::string>& names) override;
  uint32_t EnumValueNames(platform::RegRoot root, const std::string& path, std::vector<std::string>& names) override;

 private:
  // Borrowed, not owned. The Core passed to the constructor must outlive this object.
  Core& core_;
};

}  // namespace velmora::sim
