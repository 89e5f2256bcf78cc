/*
 * Installs a selected model's driver by running the packaged device-installer tool with the
 * model's INF and catalogue hardware id. It also checks whether a manufacturer's catalogue files
 * are Microsoft-signed. RunDevcon builds the command line from the work folder and DevconToolName,
 * and InstallDriverWithDevcon maps the tool's exit code to a single report.
 */
#include "engine/device_installer.h"

#include "base/switches.h"
#include "base/system_facts.h"
#include "common/cmdline.h"
#include "engine/engine_report.h"
#include "engine/inf_file.h"
#include "engine/output_capture.h"
#include "platform/errors.h"
#include "platform/platform.h"

namespace velmora::engine {

using platform::Current;

namespace {

constexpr const char* kDriverInstalled = "安装打印机驱动成功: %s. ";
constexpr const char* kDriverInstalledRestart = "安装打印机驱动成功: %s. 需要重启系统.";
constexpr const char* kDriverFailedVista =
    "安装打印机驱动失败: %s. 查看日志文件(C:\\Windows\\INF\\setupapi.dev.log)获取详细信息.";
constexpr const char* kDriverFailedXp = "安装打印机驱动失败: %s. 查看日志文件(C:\\Windows\\setupapi.log)获取详细信息.";
constexpr const char* kDriverFailedUsage = "安装打印机驱动失败: %s. 错误描述: 参数错误";
constexpr const char* kUnknownError = "未知错误: %s. ";

}  // namespace

std::string DevconToolName() {
  // The pre-Vista test comes first, so those systems get the XP tool whatever their architecture.
  // ARM64 is tested before x64.
  if (!base::IsVistaOrLater()) return "devconXP32.exe";
  if (base::IsArm64System()) return "devconARM64.exe";
  return base::IsX64System() ? "devcon64.exe" : "devcon32.exe";
}

int32_t RunDevcon(const std::string& arguments) {
  // arguments is appended directly, so it must begin with its own space. On 64-bit Vista or later
  // this gives "{work}Drivers\devcon64.exe" /r update ...
  std::string commandLine = "\"" + base::GetWorkFolder() + "Drivers\\" + DevconToolName() + "\"" + arguments;
  ReportDebug(base::kColorInfo, "%s", {commandLine});
  std::shared_ptr<platform::OutputPipe> pipe = CapturePipe();
  platform::ProcessOutcome outcome = Current().processes->RunHiddenAndWait(commandLine, pipe.get());
  // A tool that never started answers kDevconNotStarted, which InstallDriverWithDevcon reports
  // through its default branch.
  if (!outcome.ran) return kDevconNotStarted;
  int32_t code = static_cast<int32_t>(outcome.exitCode);
  ReportDebug(base::kColorInfo, "return dwCode = %d", {code});
  return code;
}

void InstallDriverWithDevcon(const OperationState& state) {
  const catalogue::DriverModelRecord& selection = state.selection;
  const std::string model = catalogue::GetName(selection.ref);
  const std::string mode = catalogue::GetManufacturerMode(selection.ref);
  const std::string inf = base::GetWorkFolder() + "Drivers\\" + mode + "\\" + FindInfForModel(state.profile.Name, model);
  // The hardware id is the catalogue's USB name for the model, not the id the device reported.
  const std::string hardwareId = catalogue::GetUsbName(selection.ref);
  // Both are quoted by the Windows argument rules, so a quote in either cannot end the
  // argument early and add arguments of its own.
  int32_t code = RunDevcon(" /r update " + cmdline::QuoteAlways(inf) + " " + cmdline::QuoteAlways(hardwareId));
  const std::string& name = selection.modelName;
  switch (code) {
    case kDevconSuccess:
      Report(base::kColorSuccess, kDriverInstalled, {name});
      // Only exit codes 0 and 1 set the operation success flag.
      base::TheSwitches().operationSuccess = 1;
      break;
    case kDevconRestartNeeded:
      Report(base::kColorSuccess, kDriverInstalledRestart, {name});
      base::TheSwitches().operationSuccess = 1;
      break;
    case kDevconFailed:
      Report(base::kColorFailure, base::IsVistaOrLater() ? kDriverFailedVista : kDriverFailedXp, {name});
      break;
    case kDevconWrongUsage:
      Report(base::kColorFailure, kDriverFailedUsage, {name});
      break;
    default:
      Report(base::kColorFailure, kUnknownError, {name});
      break;
  }
}

bool AreCatalogsMicrosoftSigned(const std::string& mode) {
  const std::string folder = base::GetWorkFolder() + "Drivers\\" + mode + "\\";
  std::vector<platform::FolderEntry> entries;
  if (Current().files->ListFolder(folder, entries) != platform::kOk) return false;
  bool any = false;
  for (const platform::FolderEntry& entry : entries) {
    // Sub-folders are skipped and the .cat test ignores case, so only files directly in the folder
    // count.
    if (entry.isFolder || !text::EndsWithNoCase(entry.name, ".cat")) continue;
    any = true;
    // The first catalogue that fails the test ends the check with false.
    if (!IsSignedByMicrosoft(folder + entry.name)) return false;
  }
  return any;
}

bool IsSignedByMicrosoft(const std::string& path) {
  platform::SignatureInfo info;
  if (Current().trust->VerifyFileSignature(path, info) != platform::kOk) return false;
  if (info.status != platform::kSOk) return false;
  // The signer test is a case-sensitive substring search, so any signer name containing Microsoft
  // passes. An empty name fails.
  return !info.signerName.empty() && info.signerName.find("Microsoft") != std::string::npos;
}

}  // namespace velmora::engine
