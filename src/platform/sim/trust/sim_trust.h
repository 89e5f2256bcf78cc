// SimTrust: the trust port. A file's verdict is the scenario's (trust_state.h); a
// file that is not on the drives cannot be verified.
#pragma once

#include "platform/trust.h"

namespace velmora::sim {

class Core;

class SimTrust : public platform::Trust {
 public:
  explicit SimTrust(Core& core) : core_(core) {}
  uint32_t VerifyFileSignature(const std::string& path, platform::SignatureInfo& info) override;

 private:
  Core& core_;
};

}  // namespace velmora::sim
