// Trust port: whether a file carries a valid signature, and who signed it.
//
// VerifyFileSignature is WinVerifyTrust(no window, WINTRUST_ACTION_GENERIC_VERIFY_V2)
// on the file as subject, no user interface, revocation checked for the whole chain,
// with the verify state action so that the provider data can be read, and the close
// state action afterwards in every case. The signer is the first signer of the
// provider data; its name is the certificate's simple display name
// (CertGetNameString(CERT_NAME_SIMPLE_DISPLAY_TYPE)).
//
// Error domain: the call itself answers a Win32 error number only when it could not be
// made at all (the trust library missing: kErrorDllNotFound / kErrorProcNotFound); the
// verdict is WinVerifyTrust's status, an HRESULT (kSOk for a valid signature,
// kTrustENoSignature, kTrustEBadDigest, kCertEUntrustedRoot, kCryptERevoked, ...). Only
// kSOk means trusted; a bare Win32 error number from the function is handed on as its
// HRESULT (HResultFromWin32).
#pragma once

#include <cstdint>
#include <string>

#include "platform/errors.h"

namespace velmora::platform {

struct SignatureInfo {
  HResult status{0};       // WinVerifyTrust's answer; kSOk = trusted
  std::string signerName;  // the first signer's simple display name; "" when unknown
};

class Trust {
 public:
  virtual ~Trust() = default;
  virtual uint32_t VerifyFileSignature(const std::string& path, SignatureInfo& info) = 0;
};

}  // namespace velmora::platform
