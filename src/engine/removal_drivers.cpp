// The delete operation's driver side and the update operation: DeleteDrivers with its
// four attempts, the driver-store package and the language monitor; UpdateDrivers;
// HResultName.
#include <optional>

#include "base/report.h"
#include "base/system_facts.h"
#include "common/text.h"
#include "engine/driver_install.h"
#include "engine/engine_report.h"
#include "engine/installer_service.h"
#include "engine/printers.h"
#include "engine/removal.h"
#include "engine/service_control.h"
#include "platform/platform.h"

namespace velmora::engine {

using platform::Current;

namespace {

constexpr const char* kDeleteDriverFailed = "删除打印机驱动: %s 失败. 错误码: %d. 错误描述: %s.";
constexpr const char* kDeleteDriverDone = "删除打印机驱动: %s. 成功.";
constexpr const char* kDeletePackageDone = "删除驱动程序包: %s. 成功.";
constexpr const char* kDeletePackageFailed = "Remove driver package failed. %s. errcode=0x%x.";
constexpr const char* kUpdateFailed = "升级打印机驱动: %s. 失败. 错误码: %d. 错误描述: %s.";
constexpr const char* kUpdateNoPackage = "升级打印机驱动: %s. 失败. 错误描述: 对应的驱动包不存在.";
constexpr const char* kUpdateOldPackageFailed = "Remove driver package failed. %s. message=%s";
constexpr const char* kUpdateDone = "升级打印机驱动成功: %s. ";

// An English line that is not a debug line.
void ReportEnglish(uint32_t color, const char* format, const std::vector<text::FormatArg>& args) {
  base::ReportMessage(color, text::FormatOr(format, format, args));
}

// DeletePrinterDriverPackage(no server, INF path, the machine's environment); a spooler
// client without the export (before Vista, Wine) counts as the result 1.
platform::HResult DeletePackage(const std::string& infPath) {
  platform::HResult result = Current().spooler->DeletePrinterDriverPackage(infPath, base::GetPrintEnvironment());
  if (result == platform::HResultFromWin32(platform::kErrorProcNotFound) ||
      result == platform::HResultFromWin32(platform::kErrorModNotFound))
    return platform::HResult{1};
  return result;
}

uint32_t DeleteDriver(const std::string& name, uint32_t flags) {
  return Current().spooler->DeletePrinterDriverEx(base::GetPrintEnvironment(), name, flags, 0);
}

std::string InfPathOf(const std::string& driverName) {
  std::optional<platform::DriverInfo> driver = FindInstalledDriver(8, driverName);
  return driver ? driver->infPath : "";
}

void DeleteOneDriver(OperationState& state, const std::string& name) {
  // 1. The installed driver at levels 6 and 8; a driver that is not there is skipped.
  std::optional<platform::DriverInfo> level6 = FindInstalledDriver(6, name);
  std::optional<platform::DriverInfo> level8 = FindInstalledDriver(8, name);
  if (!level6 && !level8) return;
  // 2. Its package, monitor and manufacturer.
  RemovedDriver record;
  record.name = name;
  if (level8) {
    record.infPath = level8->infPath;
    record.monitorName = level8->monitorName;
  } else {
    record.monitorName = level6->monitorName;
  }
  state.removedDrivers.push_back(record);
  // 3. Deleted; else after a spooler restart with unused files, all files, unused files.
  uint32_t error = DeleteDriver(name, platform::kDpdDeleteUnusedFiles);
  if (error != platform::kOk) {
    RestartSpooler();
    for (uint32_t flags : {platform::kDpdDeleteUnusedFiles, platform::kDpdDeleteAllFiles, platform::kDpdDeleteUnusedFiles}) {
      error = DeleteDriver(name, flags);
      if (error == platform::kOk) break;
    }
  }
  if (error != platform::kOk) {
    Report(base::kColorFailure, kDeleteDriverFailed, {name, static_cast<int>(error), ErrorText(error)});
    return;
  }
  // 4.
  Report(base::kColorSuccess, kDeleteDriverDone, {name});
  // 5. Its driver-store package; one still in use stays without a word.
  if (!record.infPath.empty() && base::IsVistaOrLater()) {
    platform::HResult result = DeletePackage(record.infPath);
    if (result == platform::kSOk)
      Report(base::kColorSuccess, kDeletePackageDone, {name});
    else if (result != platform::kHrPrinterDriverPackageInUse)
      ReportEnglish(base::kColorFailure, kDeletePackageFailed, {name, platform::Value(result)});
  }
  // 6. Its language monitor, when no driver names it any more.
  if (!record.monitorName.empty()) RemoveMonitorIfNotInUse(record.monitorName);
}

void UpdateOnePrinter(OperationState& state, const std::string& name) {
  // 1. The printer's description.
  OpenedPrinter printer(name);
  platform::PrinterInfo info;
  uint32_t error = printer.Opened() ? Current().spooler->GetPrinter(printer.Handle(), 2, info) : printer.Error();
  if (error != platform::kOk) {
    Report(base::kColorFailure, kUpdateFailed, {name, static_cast<int>(error), ErrorText(error)});
    return;
  }
  const std::string driverName = std::get<platform::PrinterInfo2>(info).driverName;
  // 2. The package its driver comes from now.
  const std::string oldInf = InfPathOf(driverName);
  // 3. The model in the package.
  if (state.catalogue.FindDriver(state.profile.Name, driverName).Empty()) {
    Report(base::kColorFailure, kUpdateNoPackage, {name});
    return;
  }
  // 4. The driver written again.
  uint32_t installError = 0;
  if (!InstallPrinterDriver(state, driverName, state.profile.Name, &installError)) {
    Report(base::kColorFailure, kUpdateFailed, {name, static_cast<int>(installError), ErrorText(installError)});
    return;
  }
  // 5. The old package, when the driver now comes from another one.
  const std::string newInf = InfPathOf(driverName);
  if (!oldInf.empty() && oldInf != newInf && base::IsVistaOrLater()) {
    platform::HResult result = DeletePackage(oldInf);
    if (result != platform::kSOk) ReportEnglish(base::kColorFailure, kUpdateOldPackageFailed, {oldInf, HResultName(result)});
  }
  // 6.
  Report(base::kColorSuccess, kUpdateDone, {name});
}

struct NamedResult {
  uint32_t value;
  const char* name;
};
constexpr NamedResult kNamedResults[] = {
    {0x00000000, "S_OK"},          {0x00000001, "S_FALSE"},       {0x8000000A, "E_PENDING"},
    {0x80004001, "E_NOTIMPL"},     {0x80004002, "E_NOINTERFACE"}, {0x80004003, "E_POINTER"},
    {0x80004004, "E_ABORT"},       {0x80004005, "E_FAIL"},        {0x8000FFFF, "E_UNEXPECTED"},
    {0x80070005, "E_ACCESSDENIED"}, {0x80070006, "E_HANDLE"},     {0x8007000E, "E_OUTOFMEMORY"},
    {0x80070057, "E_INVALIDARG"},
};

}  // namespace

void DeleteDrivers(OperationState& state) {
  for (const std::string& name : state.driversToDelete) DeleteOneDriver(state, name);
}

void UpdateDrivers(OperationState& state) {
  for (const std::string& name : state.printersToUpdate) UpdateOnePrinter(state, name);
}

std::string HResultName(platform::HResult result) {
  const uint32_t value = platform::Value(result);
  for (const NamedResult& named : kNamedResults)
    if (named.value == value) return text::Format("0x%x - %s", value, named.name);
  return text::Format("0x%x : %s", value, ErrorText(value));
}

}  // namespace velmora::engine
