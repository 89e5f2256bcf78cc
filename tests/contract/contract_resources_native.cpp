// The native test program's linked-in resources as the program's resources.
#include <span>

#include "contract_env.h"
#include "platform/sim/embedded.h"
#include "platform/sim/machine.h"

namespace velmora::contract {

platform::Resources& ProgramResources() {
  static sim::MemoryResources* resources = [] {
    auto* r = new sim::MemoryResources;
    for (size_t i = 0; i < sim::kEmbeddedResourceCount; ++i) {
      const sim::EmbeddedResource& e = sim::kEmbeddedResources[i];
      r->Add(e.type, e.id, std::span<const uint8_t>(e.begin, static_cast<size_t>(e.end - e.begin)));
    }
    return r;
  }();
  return *resources;
}

}  // namespace velmora::contract
