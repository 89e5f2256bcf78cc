// Which files carry a signature, and whose: the verdict WinVerifyTrust gives for a
// file (catalogue files of a driver package, a driver's libraries). A file that is not
// listed carries no signature.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::sim {

struct SimSignature {
  std::string path;       // the file, a Windows path (compared ignoring case)
  std::string signer;     // the signer's simple display name
  uint32_t status = 0;    // WinVerifyTrust's HRESULT: 0 = trusted
};

// The trust part of the machine.
struct TrustState {
  std::vector<SimSignature> signatures;

  const SimSignature* FindSignature(std::string_view path) const;
};

}  // namespace velmora::sim
