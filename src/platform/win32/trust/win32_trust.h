// Win32Trust: the trust port on wintrust's WinVerifyTrust (generic verify action,
// file subject, no user interface, whole-chain revocation, verify state kept for the
// signer and closed afterwards) and crypt32's CertGetNameString. Both libraries are
// loaded at run time.
#pragma once

#include "platform/trust.h"

namespace velmora::platform::win32 {

class Win32Trust : public Trust {
 public:
  uint32_t VerifyFileSignature(const std::string& path, SignatureInfo& info) override;
};

}  // namespace velmora::platform::win32
