/*
 * Installs a printer driver through the print spooler. PrepareDriver copies the package's driver
 * DLLs, INF and data file into a driver directory and installs a language monitor when the
 * catalogue asks for one. It then fills a level-6 description with the INF's date, version,
 * manufacturer and provider. InstallPrinterDriver does this for the system's print environment,
 * and InstallDriverForProcessEnvironment repeats it without a monitor when the process's
 * environment differs. InstallLanguageMonitor reuses a monitor that a driver still names;
 * otherwise it copies the monitor DLL into the system folder and registers it.
 */
#include "engine/driver_install.h"

#include <array>
#include <optional>

#include "base/process_state.h"
#include "base/system_facts.h"
#include "common/text.h"
#include "engine/engine_report.h"
#include "engine/inf_file.h"
#include "engine/service_control.h"
#include "platform/errors.h"
#include "platform/platform.h"

namespace velmora::engine {

using platform::Current;

namespace {

constexpr const char* kWriteFileFailed = "写入文件: %s. 失败. 错误码: %d. 错误描述: %s.";
constexpr const char* kDriverInstalled = "安装打印机驱动成功: %s. ";
constexpr const char* kDriverInstallFailed = "安装驱动程序失败. 错误码: %d. 错误描述: %s.";
constexpr const char* kMonitorInstallFailed = "安装监视器失败. 错误码: %d. 错误描述: %s.";

// Copies one file, overwriting; a failure is reported with the source path.
void CopyReported(const std::string& source, const std::string& target) {
  // A failed copy is only reported; PrepareDriver carries on and the driver is still registered.
  uint32_t rc = Current().files->CopyFile(source, target, false);
  if (rc != platform::kOk) Report(base::kColorFailure, kWriteFileFailed, {source, static_cast<int>(rc), ErrorText(rc)});
}

// Whether a catalogue flag's text says yes: it begins with 1, t, T, y or Y.
bool FlagSaysYes(const std::string& value) {
  if (value.empty()) return false;
  char c = value[0];
  // So yes, true and 1 count as yes, while no, false, 0 and an empty value do not.
  return c == '1' || c == 't' || c == 'T' || c == 'y' || c == 'Y';
}

std::string PackageFolder(const std::string& sub) {
  return base::GetWorkFolder() + "Drivers\\" + sub + "\\";
}

// Switches the WOW64 file-system redirection off for the lifetime of the object, when the
// system offers the switch.
class RedirectionOff {
 public:
  // Revert runs only when the switch-off succeeded. Because the class cannot be copied, it runs
  // once per switch-off.
  RedirectionOff() { off_ = Current().files->DisableWow64FsRedirection(previous_) == platform::kOk; }
  ~RedirectionOff() {
    if (off_) Current().files->RevertWow64FsRedirection(previous_);
  }
  RedirectionOff(const RedirectionOff&) = delete;
  RedirectionOff& operator=(const RedirectionOff&) = delete;

 private:
  uintptr_t previous_ = 0;
  bool off_ = false;
};

bool SpoolerOpens() {
  ServiceControl control;
  return control.OpenService("Spooler");
}

}  // namespace

uint64_t DriverDateToFileTime(uint32_t year, uint32_t month, uint32_t day) {
  static constexpr std::array<uint32_t, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Any invalid date answers 0, for example month 13, day 0, or day 29 of month 2 in a year that
  // is not leap.
  if (year < 1601 || year > 30827 || month < 1 || month > 12 || day < 1) return 0;
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  uint32_t monthDays = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
  if (day > monthDays) return 0;
  // Days from 1601-01-01 to the date (proleptic Gregorian calendar).
  auto daysBeforeYear = [](uint64_t y) {
    uint64_t n = y - 1601;
    // This counts the leap years before y. Because 1601 directly follows a multiple of 400, the
    // count over n = y - 1601 years is n/4 - n/100 + n/400. For example, n = 100 gives 25 - 1 =
    // 24, leaving out the century year that is not leap.
    return n * 365 + n / 4 - n / 100 + n / 400;
  };
  uint64_t days = daysBeforeYear(year);
  for (uint32_t m = 1; m < month; ++m) days += kDays[m - 1] + (m == 2 && leap ? 1 : 0);
  days += day - 1;
  // Converts days to 100-nanosecond ticks since the 1601 epoch. One day is 864,000,000,000 ticks,
  // so the first day of the second year gives 365 times that, 315,360,000,000,000.
  return days * 86400ull * 10000000ull;
}

uint64_t PackDriverVersion(const std::string& version) {
  uint64_t packed = 0;
  size_t start = 0;
  for (int part = 0; part < 4; ++part) {
    size_t end = version.find('.', start);
    // Parts 0 to 2 must end in a dot and part 3 must not, so exactly four parts are accepted. Both
    // 1.2.3 and 1.2.3.4.5 answer 0.
    if ((end == std::string::npos) != (part == 3)) return 0;
    std::string piece = version.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Allowing at most five digits keeps stoul within range before the 0xFFFF check. Empty or
    // non-digit parts answer 0.
    if (piece.empty() || piece.size() > 5 || piece.find_first_not_of("0123456789") != std::string::npos) return 0;
    uint32_t number = static_cast<uint32_t>(std::stoul(piece));
    if (number > 0xFFFF) return 0;
    packed = (packed << 16) | number;
    start = end + 1;
  }
  return packed;
}

namespace {

// Where a driver goes: the package's architecture folder, the spooler environment and
// its driver directory (ending in a backslash).
struct DriverTarget {
  std::string arch;
  std::string environment;
  std::string directory;
};

// The files copied and the level-6 description filled in; the monitor step only for
// the system's own environment (`withMonitor`).
platform::DriverInfo PrepareDriver(const OperationState& state, const std::string& modelName, const std::string& mode,
                                   const DriverTarget& where, bool withMonitor) {
  const std::string& name = state.profile.Name;
  const std::string& arch = where.arch;
  const std::string& environment = where.environment;
  const std::string& target = where.directory;
  const std::string source = PackageFolder(mode);
  const std::string inf = FindInfForModel(name, modelName);
  const std::string dataFile = modelName + ".dat";

  // 1. The files, each overwriting what is there.
  CopyReported(source + arch + "\\" + name + "UNI.dll", target + name + "UNI.dll");
  CopyReported(source + arch + "\\" + name + "UI.dll", target + name + "UI.dll");
  CopyReported(source + inf, target + inf);
  // The data file is looked for anywhere under the package folder, not only in the architecture
  // folder.
  CopyReported(FindFileRecursive(source, dataFile), target + dataFile);

  // 2. The language monitor, when the model asks for one.
  std::string monitor;
  catalogue::CatalogueRef ref = state.catalogue.FindDriver(mode, modelName);
  std::optional<std::string> wantsMonitor = catalogue::GetInheritedAttribute(ref, "languagemonitor");
  // A monitor is installed only for the system's own environment, and only when the model's
  // inherited languagemonitor flag says yes. Otherwise monitorName stays empty.
  if (withMonitor && wantsMonitor && FlagSaysYes(*wantsMonitor)) {
    catalogue::DriverModelRecord record;
    record.ref = ref;
    record.modelName = modelName;
    monitor = InstallLanguageMonitor(record);
  }

  // 3. The level-6 description with the INF's data.
  platform::DriverInfo driver;
  driver.level = 6;
  driver.version = 3;
  driver.name = modelName;
  driver.environment = environment;
  driver.driverPath = name + "UNI.dll";
  driver.dataFile = dataFile;
  driver.configFile = name + "UI.dll";
  driver.dependentFiles = {name + "UNI.dll", name + "UI.dll", dataFile};
  driver.monitorName = monitor;
  driver.defaultDataType = "RAW";
  CInfFile infFile;
  // Without an INF that opens, the date, version, manufacturer and provider keep their defaults.
  // An INF date or version that does not parse gives 0.
  if (!inf.empty() && infFile.Open(source + inf)) {
    platform::LocalTime date = infFile.GetDriverDate();
    driver.driverDate = DriverDateToFileTime(static_cast<uint32_t>(date.year), static_cast<uint32_t>(date.month),
                                             static_cast<uint32_t>(date.day));
    driver.driverVersion = PackDriverVersion(infFile.GetDriverVersion());
    driver.mfgName = infFile.GetManufacturer();
    driver.provider = infFile.GetProvider();
  }
  return driver;
}

}  // namespace

bool InstallPrinterDriver(const OperationState& state, const std::string& modelName, const std::string& mode,
                          uint32_t* error) {
  const DriverTarget where{base::GetArchitectureFolder(), base::GetPrintEnvironment(), base::GetDriverDirectory()};
  platform::DriverInfo driver = PrepareDriver(state, modelName, mode, where, true);
  uint32_t rc = Current().spooler->AddPrinterDriver(driver);
  // The spooler's code is written even on success, and a null error pointer is allowed.
  if (error) *error = rc;
  if (rc != platform::kOk) {
    Report(base::kColorFailure, kDriverInstallFailed, {static_cast<int>(rc), ErrorText(rc)});
    return false;
  }
  Report(base::kColorSuccess, kDriverInstalled, {modelName});
  return true;
}

bool InstallDriverForProcessEnvironment(const OperationState& state, const std::string& modelName,
                                        const std::string& mode) {
  const std::string environment = base::GetProcessPrintEnvironment();
  // Answers false without installing anything when the process runs in the system's own
  // environment.
  if (environment == base::GetPrintEnvironment()) return false;
  std::string directory;
  uint32_t rc = Current().spooler->GetPrinterDriverDirectory(environment, directory);
  if (rc != platform::kOk) {
    DebugOutput(text::Format("GetPrinterDriverDirectory(%s) error = %d", environment, static_cast<int>(rc)));
    return false;
  }
  // The x86 environment takes its files from the package's i386 folder; other environments use the
  // system's architecture folder.
  const DriverTarget where{environment == "Windows NT x86" ? "i386" : base::GetArchitectureFolder(), environment,
                           text::WithTrailingBackslash(directory)};
  platform::DriverInfo driver = PrepareDriver(state, modelName, mode, where, false);
  driver.monitorName = std::string();
  rc = Current().spooler->AddPrinterDriver(driver);
  DebugOutput(text::Format("AddPrinterDriver(%s, %s) = %d", modelName, environment, static_cast<int>(rc)));
  return rc == platform::kOk;
}

std::string InstallLanguageMonitor(const catalogue::DriverModelRecord& record) {
  const std::string mode = catalogue::GetManufacturerMode(record.ref);
  const std::string source = PackageFolder(mode);
  // Both names derive from the manufacturer mode: a mode M gives MLM.dll and "M Language Monitor".
  const std::string dll = mode + "LM.dll";
  const std::string monitor = mode + " Language Monitor";

  // Redirection stays off until the function returns, so the copy below reaches the native system
  // folder from a 32-bit process.
  RedirectionOff redirection;
  int removal = RemoveMonitorIfNotInUse(monitor);
  // A monitor that a driver still names is reused without copying its DLL, as long as the Spooler
  // service can be opened. Any other removal outcome goes on to copy and register.
  if (removal == kMonitorInUse && SpoolerOpens()) return monitor;

  // The system folder as the system names it (not a fixed drive letter).
  std::string systemFolder;
  uint32_t rc = Current().files->SystemFolder(systemFolder);
  if (rc == platform::kOk) {
    systemFolder = text::WithTrailingBackslash(systemFolder);
    rc = Current().files->CopyFile(source + base::GetArchitectureFolder() + "\\" + dll, systemFolder + dll, false);
  }
  if (rc != platform::kOk) {
    Report(base::kColorFailure, kWriteFileFailed,
           {source + base::GetArchitectureFolder() + "\\" + dll, static_cast<int>(rc), ErrorText(rc)});
    // An empty name leaves the driver's monitorName empty, so the driver is added without a
    // monitor.
    return "";
  }
  platform::MonitorInfo2 info{monitor, base::GetPrintEnvironment(), dll};
  rc = Current().spooler->AddMonitor(info);
  if (rc != platform::kOk) {
    Report(base::kColorFailure, kMonitorInstallFailed, {static_cast<int>(rc), ErrorText(rc)});
    return "";
  }
  return monitor;
}

int RemoveMonitorIfNotInUse(const std::string& monitorName) {
  platform::Spooler& spooler = *Current().spooler;
  // The drivers of the machine's own environment: the 32-bit program on a 64-bit system
  // would otherwise see only the 32-bit drivers and take a monitor in use for unused.
  const std::string environment = base::GetPrintEnvironment();
  std::vector<platform::DriverInfo> drivers;
  // If the drivers cannot be listed, the monitor is treated as unused and deletion is tried.
  if (spooler.EnumPrinterDrivers(environment, 3, drivers) == platform::kOk) {
    for (const platform::DriverInfo& d : drivers)
      if (d.monitorName == monitorName) return kMonitorInUse;
  }
  uint32_t rc = spooler.DeleteMonitor(environment, monitorName);
  // An unknown monitor counts as removed. Any other failure restarts the spooler and tries the
  // deletion once more.
  if (rc == platform::kOk || rc == platform::kErrorUnknownPrintMonitor) return kMonitorRemoved;
  RestartSpooler();
  return spooler.DeleteMonitor(environment, monitorName) == platform::kOk ? kMonitorRemoved : kMonitorNotRemoved;
}

}  // namespace velmora::engine
