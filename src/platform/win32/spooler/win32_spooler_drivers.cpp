// Win32Spooler: drivers (EnumPrinterDrivers, AddPrinterDriver at level 6,
// DeletePrinterDriverEx, DeletePrinterDriverPackage looked up at run time,
// GetPrinterDriverDirectory) and monitors (EnumMonitors, AddMonitor, DeleteMonitor).
#include "platform/win32/win32_api.h"

#include <vector>

#include "platform/errors.h"
#include "platform/win32/spooler/win32_spooler.h"
#include "platform/win32/spooler/win32_spooler_records.h"

namespace velmora::platform::win32 {
namespace {

// An environment argument: null for "" (the calling process's own).
struct Environment {
  // The wide string is stored in the object so the pointer from Get stays valid for as long as the
  // Environment is alive.
  explicit Environment(const std::string& name) : wide(Wide(name)) {}
  wchar_t* Get() { return OrNull(wide); }
  std::wstring wide;
};

}  // namespace

uint32_t Win32Spooler::EnumPrinterDrivers(const std::string& environment, uint32_t level,
                                          std::vector<DriverInfo>& drivers) {
  drivers.clear();
  // A level with no known record size is refused before any spooler call.
  const size_t entrySize = DriverInfoSize(level);
  if (entrySize == 0) return kErrorInvalidLevel;
  Environment env(environment);
  std::vector<uint8_t> buffer;
  DWORD count = 0;
  uint32_t rc = Enumerate(buffer, count, [&](BYTE* b, DWORD size, DWORD* needed, DWORD* returned) {
    return ::EnumPrinterDriversW(nullptr, env.Get(), level, b, size, needed, returned);
  });
  if (rc != kOk) return rc;
  // Records are read at a fixed stride chosen by level, so record i starts at i * entrySize in the
  // buffer.
  for (DWORD i = 0; i < count; ++i) drivers.push_back(FromDriverInfo(level, buffer.data() + i * entrySize));
  return kOk;
}

uint32_t Win32Spooler::AddPrinterDriver(const DriverInfo& driver) {
  // Every wide string is a local that lives through AddPrinterDriverW, because the record only
  // holds pointers into them.
  std::wstring name = Wide(driver.name), environment = Wide(driver.environment), driverPath = Wide(driver.driverPath),
               dataFile = Wide(driver.dataFile), configFile = Wide(driver.configFile), helpFile = Wide(driver.helpFile),
               dependentFiles = MultiSz(driver.dependentFiles), monitorName = Wide(driver.monitorName),
               defaultDataType = Wide(driver.defaultDataType), previousNames = MultiSz(driver.previousNames),
               mfgName = Wide(driver.mfgName), oemUrl = Wide(driver.oemUrl), hardwareId = Wide(driver.hardwareId),
               provider = Wide(driver.provider);
  DRIVER_INFO_6W d{};
  d.cVersion = driver.version;
  d.pName = name.data();
  d.pEnvironment = OrNull(environment);
  // The driver path and the data and config files are always passed, as empty strings when unset.
  // The optional fields go through OrNull and are null when empty.
  d.pDriverPath = driverPath.data();
  d.pDataFile = dataFile.data();
  d.pConfigFile = configFile.data();
  d.pHelpFile = OrNull(helpFile);
  d.pDependentFiles = OrNull(dependentFiles);
  d.pMonitorName = OrNull(monitorName);
  d.pDefaultDataType = OrNull(defaultDataType);
  d.pszzPreviousNames = OrNull(previousNames);
  d.ftDriverDate = ToFileTime(driver.driverDate);
  d.dwlDriverVersion = driver.driverVersion;
  d.pszMfgName = OrNull(mfgName);
  d.pszOEMUrl = OrNull(oemUrl);
  d.pszHardwareID = OrNull(hardwareId);
  d.pszProvider = OrNull(provider);
  ::SetLastError(ERROR_SUCCESS);
  return ::AddPrinterDriverW(nullptr, 6, reinterpret_cast<BYTE*>(&d)) ? kOk : LastErrorOr(kErrorInvalidParameter);
}

uint32_t Win32Spooler::DeletePrinterDriverEx(const std::string& environment, const std::string& name, uint32_t flags,
                                             uint32_t version) {
  Environment env(environment);
  std::wstring driver = Wide(name);
  ::SetLastError(ERROR_SUCCESS);
  if (::DeletePrinterDriverExW(nullptr, env.Get(), driver.data(), flags, version)) return kOk;
  // Wine's spooler takes no delete flags: it refuses any with ERROR_INVALID_PARAMETER.
  // There the registration alone goes (the files stay, as Wine keeps them anyway).
  const uint32_t flagBits = kDpdDeleteUnusedFiles | kDpdDeleteAllFiles;
  // The retry happens only when the spooler refused the parameters and at least one delete-file
  // flag was set, and it clears exactly those two bits.
  if (::GetLastError() == ERROR_INVALID_PARAMETER && (flags & flagBits) != 0) {
    ::SetLastError(ERROR_SUCCESS);
    if (::DeletePrinterDriverExW(nullptr, env.Get(), driver.data(), flags & ~flagBits, version)) return kOk;
  }
  // This reports the last failure: the retry's failure when a retry ran, otherwise the first
  // call's.
  return LastErrorOr(kErrorUnknownPrinterDriver);
}

HResult Win32Spooler::DeletePrinterDriverPackage(const std::string& infPath, const std::string& environment) {
  // missing starts as kErrorProcNotFound and is handed to LookUp. When no function is found, it is
  // turned into the HRESULT that is returned.
  uint32_t missing = kErrorProcNotFound;
  auto fn = LookUp<decltype(&::DeletePrinterDriverPackageW)>(L"winspool.drv", "DeletePrinterDriverPackageW", false,
                                                               &missing);
  if (!fn) return HResultFromWin32(missing);
  const std::wstring inf = Wide(infPath);
  const std::wstring env = Wide(environment);
  // The function's own HRESULT is passed through unchanged. An empty environment is passed as
  // null.
  return HResult{static_cast<uint32_t>(fn(nullptr, inf.c_str(), environment.empty() ? nullptr : env.c_str()))};
}

uint32_t Win32Spooler::GetPrinterDriverDirectory(const std::string& environment, std::string& path) {
  Environment env(environment);
  // The first try uses room for MAX_PATH + 1 wide characters.
  std::vector<BYTE> buffer((MAX_PATH + 1) * sizeof(wchar_t));
  for (int attempt = 0; attempt < 4; ++attempt) {
    DWORD needed = 0;
    if (::GetPrinterDriverDirectoryW(nullptr, env.Get(), 1, buffer.data(), static_cast<DWORD>(buffer.size()),
                                     &needed)) {
      path = Narrow(reinterpret_cast<const wchar_t*>(buffer.data()));
      return kOk;
    }
    DWORD error = ::GetLastError();
    // The buffer is only grown when the spooler asks for more than it already has. Any other
    // failure returns its error, or kErrorInvalidEnvironment when the last error is 0.
    if (error != ERROR_INSUFFICIENT_BUFFER || needed <= buffer.size())
      return error ? static_cast<uint32_t>(error) : uint32_t{kErrorInvalidEnvironment};
    // One extra wide character is added past the requested size. For example, a 522-byte buffer
    // with 600 bytes needed becomes 602 bytes.
    buffer.assign(needed + sizeof(wchar_t), 0);
  }
  // After four rounds in which the needed size kept growing, the call gives up.
  return kErrorInsufficientBuffer;
}

uint32_t Win32Spooler::EnumMonitors(std::vector<MonitorInfo2>& monitors) {
  monitors.clear();
  std::vector<uint8_t> buffer;
  DWORD count = 0;
  uint32_t rc = Enumerate(buffer, count, [](BYTE* b, DWORD size, DWORD* needed, DWORD* returned) {
    return ::EnumMonitorsW(nullptr, 2, b, size, needed, returned);
  });
  if (rc != kOk) return rc;
  const auto* items = reinterpret_cast<const MONITOR_INFO_2W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i)
    monitors.push_back({Narrow(items[i].pName), Narrow(items[i].pEnvironment), Narrow(items[i].pDLLName)});
  return kOk;
}

uint32_t Win32Spooler::AddMonitor(const MonitorInfo2& monitor) {
  std::wstring name = Wide(monitor.name), environment = Wide(monitor.environment), dll = Wide(monitor.dllName);
  MONITOR_INFO_2W m{};
  m.pName = name.data();
  // Only the environment may be null. The name and DLL are always passed, even when they are
  // empty.
  m.pEnvironment = OrNull(environment);
  m.pDLLName = dll.data();
  ::SetLastError(ERROR_SUCCESS);
  return ::AddMonitorW(nullptr, 2, reinterpret_cast<BYTE*>(&m)) ? kOk : LastErrorOr(kErrorInvalidParameter);
}

uint32_t Win32Spooler::DeleteMonitor(const std::string& environment, const std::string& name) {
  Environment env(environment);
  std::wstring monitor = Wide(name);
  ::SetLastError(ERROR_SUCCESS);
  // An empty environment goes as null through Environment, like the other driver and monitor
  // calls.
  return ::DeleteMonitorW(nullptr, env.Get(), monitor.data()) ? kOk : LastErrorOr(kErrorUnknownPrintMonitor);
}

}  // namespace velmora::platform::win32
