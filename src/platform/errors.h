// Win32 error numbers the program and the simulated machine use. Every failing port
// call returns one of these (or any other Win32 error number); 0 is success.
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
  kErrorInsufficientBuffer = 122,
  kErrorInvalidName = 123,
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
  kErrorUnknownPort = 1796,
  kErrorUnknownPrinterDriver = 1797,
  kErrorUnknownPrintProcessor = 1798,
  kErrorInvalidPrinterName = 1801,
  kErrorPrinterAlreadyExists = 1802,
  kErrorInvalidEnvironment = 1805,
  kRpcServerUnavailable = 1722,
  kErrorPrinterDriverInUse = 3001,
};

}  // namespace velmora::platform
