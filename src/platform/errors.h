// The error domains of the ports.
//
// - Win32 error numbers (`uint32_t`, the names below): what almost every port call
//   returns; 0 is success. A failing call returns the number GetLastError (or the
//   function itself) gives, never 0.
// - HRESULTs (`HResult`): the calls whose Windows function answers with one
//   (DeletePrinterDriverPackage, WinVerifyTrust's status). A distinct type, so an
//   HRESULT can never be compared with or passed as a Win32 error number by mistake.
// - Configuration-manager codes (`ConfigRet`, CONFIGRET): what the cfgmgr32 calls of the
//   device port answer; CR_SUCCESS is 0. Again a distinct type.
#pragma once

#include <cstdint>

namespace velmora::platform {

enum : uint32_t {
  kOk = 0,
  kErrorInvalidFunction = 1,
  kErrorFileNotFound = 2,
  kErrorPathNotFound = 3,
  kErrorAccessDenied = 5,
  kErrorInvalidHandle = 6,
  kErrorNotEnoughMemory = 8,
  kErrorBadFormat = 11,
  kErrorInvalidData = 13,
  kErrorWriteProtect = 19,
  kErrorSharingViolation = 32,
  kErrorHandleEof = 38,
  kErrorNotSupported = 50,
  kErrorFileExists = 80,
  kErrorInvalidParameter = 87,
  kErrorCallNotImplemented = 120,
  kErrorInsufficientBuffer = 122,
  kErrorInvalidLevel = 124,
  kErrorBusy = 170,
  kErrorInvalidName = 123,
  kErrorModNotFound = 126,
  kErrorProcNotFound = 127,
  kErrorDirNotEmpty = 145,
  kErrorAlreadyExists = 183,
  kErrorEnvVarNotFound = 203,
  kErrorMoreData = 234,
  kErrorStoppedOnSymlink = 681,  // the create operation stopped after reaching a symbolic link
  kErrorNoMoreItems = 259,
  kErrorCantResolveFilename = 1921,  // too many reparse points on the way
  kErrorNotAllAssigned = 1300,
  kErrorNoSuchPrivilege = 1313,
  kErrorPrivilegeNotHeld = 1314,
  kErrorNoAssociation = 1155,
  kErrorDeviceNotConnected = 1167,
  kErrorNotFound = 1168,
  kErrorCancelled = 1223,
  kErrorDdeFail = 1156,
  kErrorDllNotFound = 1157,
  kErrorResourceDataNotFound = 1812,
  kErrorResourceTypeNotFound = 1813,
  kErrorResourceNameNotFound = 1814,
  kErrorInvalidServiceControl = 1052,
  kErrorServiceRequestTimeout = 1053,
  kErrorServiceAlreadyRunning = 1056,
  kErrorServiceDisabled = 1058,
  kErrorServiceDoesNotExist = 1060,
  kErrorServiceCannotAcceptControl = 1061,
  kErrorServiceNotActive = 1062,
  kErrorProcessAborted = 1067,
  kErrorServiceMarkedForDelete = 1072,
  kErrorServiceExists = 1073,
  kErrorDuplicateServiceName = 1078,
  kErrorInvalidCommandLine = 1639,
  kErrorPrinterDriverAlreadyInstalled = 1795,
  kErrorUnknownPort = 1796,
  kErrorUnknownPrinterDriver = 1797,
  kErrorUnknownPrintProcessor = 1798,
  kErrorInvalidPrinterName = 1801,
  kErrorPrinterAlreadyExists = 1802,
  kErrorInvalidPrinterCommand = 1803,
  kErrorInvalidDatatype = 1804,
  kErrorInvalidEnvironment = 1805,
  kErrorInvalidFormName = 1902,
  kErrorInvalidFormSize = 1903,
  kErrorUnknownPrintMonitor = 3000,
  kRpcServerUnavailable = 1722,
  kErrorPrinterDriverInUse = 3001,
  kErrorPrintMonitorAlreadyInstalled = 3006,
  kErrorPrintMonitorInUse = 3008,
  kErrorPrinterDriverPackageInUse = 3015,
};

// An HRESULT. Success codes have the top bit clear (S_OK = 0, S_FALSE = 1).
enum class HResult : uint32_t {};

inline constexpr HResult kSOk{0};
// HRESULT_FROM_WIN32: 0 stays 0, anything else becomes 0x8007xxxx.
constexpr HResult HResultFromWin32(uint32_t error) {
  return error == 0 ? kSOk : HResult{(error & 0xFFFFu) | 0x80070000u};
}
constexpr uint32_t Value(HResult hr) { return static_cast<uint32_t>(hr); }
constexpr bool Succeeded(HResult hr) { return (Value(hr) & 0x80000000u) == 0; }

// HRESULTs the ports answer with besides HResultFromWin32 of an error number.
inline constexpr HResult kHrPrinterDriverPackageInUse{0x80070BC7};  // HRESULT_FROM_WIN32(3015)
inline constexpr HResult kTrustENoSignature{0x800B0100};            // the file carries no signature
inline constexpr HResult kTrustESubjectFormUnknown{0x800B0003};     // no trust provider knows the file's form
inline constexpr HResult kTrustEBadDigest{0x80096010};              // the file was changed after signing
inline constexpr HResult kTrustEExplicitDistrust{0x800B0111};       // the signer is explicitly distrusted
inline constexpr HResult kCertEUntrustedRoot{0x800B0109};           // the chain ends in an untrusted root
inline constexpr HResult kCertEExpired{0x800B0101};                 // a certificate of the chain has expired
inline constexpr HResult kCryptERevoked{0x80092010};                // a certificate of the chain is revoked

// A configuration-manager answer (CONFIGRET) with the values the program meets.
enum class ConfigRet : uint32_t {
  kSuccess = 0x00,             // CR_SUCCESS
  kInvalidPointer = 0x03,      // CR_INVALID_POINTER
  kInvalidFlag = 0x04,         // CR_INVALID_FLAG
  kInvalidDevNode = 0x05,      // CR_INVALID_DEVNODE
  kNoSuchDevNode = 0x0D,       // CR_NO_SUCH_DEVNODE
  kBufferSmall = 0x1A,         // CR_BUFFER_SMALL
  kNoSuchValue = 0x25,         // CR_NO_SUCH_VALUE
  kNoSuchRegistryKey = 0x2E,   // CR_NO_SUCH_REGISTRY_KEY
  kAccessDenied = 0x33,        // CR_ACCESS_DENIED
};

}  // namespace velmora::platform
