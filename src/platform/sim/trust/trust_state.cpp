/*
 * Looks up a file's signature entry by path, ignoring case; the first match wins.
 */
#include "platform/sim/trust/trust_state.h"

#include "common/text.h"

namespace velmora::sim {

const SimSignature* TrustState::FindSignature(std::string_view path) const {
  for (const auto& s : signatures)
    if (text::EqualsNoCase(s.path, path)) return &s;
  return nullptr;
}

}  // namespace velmora::sim
