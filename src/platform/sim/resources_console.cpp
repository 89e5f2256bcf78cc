// MemoryResources (the native build's linked-in data or a test's own) and StdConsole.
#include <cstdio>

#include "common/text.h"
#include "platform/errors.h"
#include "platform/sim/machine.h"

namespace velmora::sim {

void MemoryResources::Add(const std::string& type, uint32_t id, std::vector<uint8_t> data) {
  auto e = std::make_unique<Entry>();
  e->type = type;
  e->id = id;
  e->owned = std::move(data);
  e->view = std::span<const uint8_t>(e->owned.data(), e->owned.size());
  // A later entry of the same type and id hides an earlier one; the earlier bytes stay
  // alive, as callers may still hold them.
  entries_.push_back(std::move(e));
}

void MemoryResources::Add(const std::string& type, uint32_t id, std::span<const uint8_t> staticData) {
  auto e = std::make_unique<Entry>();
  e->type = type;
  e->id = id;
  e->view = staticData;
  // A later entry of the same type and id hides an earlier one; the earlier bytes stay
  // alive, as callers may still hold them.
  entries_.push_back(std::move(e));
}

uint32_t MemoryResources::Find(const std::string& type, uint32_t id, std::span<const uint8_t>& data) {
  bool typeSeen = false;
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    const auto& e = *it;
    if (!text::EqualsNoCase(e->type, type)) continue;
    typeSeen = true;
    if (e->id == id) {
      data = e->view;
      return platform::kOk;
    }
  }
  return typeSeen ? platform::kErrorResourceNameNotFound : platform::kErrorResourceTypeNotFound;
}

void StdConsole::Write(std::string_view text) {
  if (!text.empty()) std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void StdConsole::WriteError(std::string_view text) {
  if (!text.empty()) std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

}  // namespace velmora::sim
