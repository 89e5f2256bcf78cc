// The trust port of the simulated machine: the verdict of a file on the drives is the
// scenario's signature entry for it; an unlisted file carries no signature.
#include "platform/sim/trust/sim_trust.h"

#include <mutex>

#include "platform/errors.h"
#include "platform/sim/core.h"

namespace velmora::sim {

using namespace platform;

uint32_t SimTrust::VerifyFileSignature(const std::string& path, SignatureInfo& info) {
  info = SignatureInfo{};
  ResolvedPath r = core_.ResolveForProgram(path);
  std::lock_guard lock(core_.mutex);
  if (r.error || !r.Exists() || r.lastFoundIsFolder) {
    // WinVerifyTrust cannot open the subject: the error of the open as an HRESULT.
    uint32_t error = r.error ? r.error : (r.Exists() ? uint32_t{kErrorAccessDenied} : r.MissingError());
    info.status = HResultFromWin32(error);
    return kOk;
  }
  const SimSignature* s = core_.state.FindSignature(r.WindowsPath());
  if (!s) s = core_.state.FindSignature(path);
  if (!s) {
    info.status = kTrustENoSignature;
    return kOk;
  }
  info.status = HResult{s->status};
  info.signerName = s->signer;
  return kOk;
}

}  // namespace velmora::sim
