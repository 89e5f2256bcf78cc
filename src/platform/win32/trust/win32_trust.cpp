/*
 * Checks a file's signature through WinVerifyTrust and reads the first signer's display name from
 * the verification state. VerifyFileSignature finds all four functions at run time, runs the
 * verify action with its state kept, passes that state to SignerName, and then closes it with a
 * second call. The signer must be read between those two calls because the signer data lives in
 * that state. The return value only reports whether the functions were found; the verdict on the
 * signature is in info.status.
 */
#include "platform/win32/win32_api.h"

#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include "platform/errors.h"
#include "platform/win32/trust/win32_trust.h"

namespace velmora::platform::win32 {
namespace {

using WinVerifyTrustFn = LONG(WINAPI*)(HWND, GUID*, LPVOID);
using ProvDataFn = CRYPT_PROVIDER_DATA*(WINAPI*)(HANDLE);
using SignerFn = CRYPT_PROVIDER_SGNR*(WINAPI*)(CRYPT_PROVIDER_DATA*, DWORD, BOOL, DWORD);
using NameFn = DWORD(WINAPI*)(PCCERT_CONTEXT, DWORD, DWORD, void*, LPWSTR, DWORD);

// The first signer's simple display name from the verification state; "" when the
// state holds no signer certificate.
std::string SignerName(HANDLE state, ProvDataFn provData, SignerFn signerOf, NameFn nameOf) {
  // Each step can come back empty: no state, no provider data, or no signer at index 0 (the
  // primary signer). Any of these ends in "".
  CRYPT_PROVIDER_DATA* data = state ? provData(state) : nullptr;
  CRYPT_PROVIDER_SGNR* signer = data ? signerOf(data, 0, FALSE, 0) : nullptr;
  if (!signer || signer->csCertChain == 0 || !signer->pasCertChain || !signer->pasCertChain[0].pCert) return "";
  PCCERT_CONTEXT cert = signer->pasCertChain[0].pCert;
  // Called with no buffer, CertGetNameStringW answers the length in wide characters including the
  // terminator, so 1 means an empty name.
  DWORD chars = nameOf(cert, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, nullptr, 0);
  if (chars <= 1) return "";
  std::wstring name(chars, L'\0');
  chars = nameOf(cert, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name.data(), chars);
  // Narrow stops at the terminator written by the second call, so the trailing null is never part
  // of the result.
  return chars > 1 ? Narrow(name.c_str()) : "";
}

}  // namespace

uint32_t Win32Trust::VerifyFileSignature(const std::string& path, SignatureInfo& info) {
  // Reset first, so an early return for a missing function leaves no stale status or name behind.
  info = SignatureInfo{};
  // Each failing lookup overwrites error, so the last module or function found missing decides the
  // code that is returned.
  uint32_t error = kErrorDllNotFound;
  auto verify = LookUp<WinVerifyTrustFn>(L"wintrust.dll", "WinVerifyTrust", true, &error);
  auto provData = LookUp<ProvDataFn>(L"wintrust.dll", "WTHelperProvDataFromStateData", true, &error);
  auto signerOf = LookUp<SignerFn>(L"wintrust.dll", "WTHelperGetProvSignerFromChain", true, &error);
  auto nameOf = LookUp<NameFn>(L"crypt32.dll", "CertGetNameStringW", true, &error);
  if (!verify || !provData || !signerOf || !nameOf) return error;

  const std::wstring file = Wide(path);
  WINTRUST_FILE_INFO fileInfo{};
  fileInfo.cbStruct = sizeof fileInfo;
  fileInfo.pcwszFilePath = file.c_str();
  WINTRUST_DATA data{};
  data.cbStruct = sizeof data;
  data.dwUIChoice = WTD_UI_NONE;
  data.fdwRevocationChecks = WTD_REVOKE_WHOLECHAIN;
  data.dwUnionChoice = WTD_CHOICE_FILE;
  data.pFile = &fileInfo;
  data.dwStateAction = WTD_STATEACTION_VERIFY;
  GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
  const HWND noWindow = static_cast<HWND>(INVALID_HANDLE_VALUE);
  // WinVerifyTrust answers an HRESULT; a plain Win32 error number (Wine answers 2 for a
  // missing file) becomes the HRESULT it stands for, so that it never reads as success.
  const auto status = static_cast<uint32_t>(verify(noWindow, &action, &data));
  // Only values from 1 to 0xFFFF are converted. Zero (success) and any value with bits set above
  // the low 16, which covers every failure HRESULT, pass through unchanged.
  info.status = status > 0 && status <= 0xFFFF ? HResultFromWin32(status) : HResult{status};
  info.signerName = SignerName(data.hWVTStateData, provData, signerOf, nameOf);
  // The close must come after SignerName, because it releases the state the signer pointer was
  // read from.
  data.dwStateAction = WTD_STATEACTION_CLOSE;
  verify(noWindow, &action, &data);
  // Returns kOk even for an unsigned or untrusted file; callers must check info.status.
  return kOk;
}

}  // namespace velmora::platform::win32
