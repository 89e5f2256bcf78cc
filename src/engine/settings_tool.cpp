/*
 * Builds the command lines for the package's settings tool. SettingsToolName picks the executable
 * for the native architecture, SettingsToolPath puts it under the work folder's Drivers folder,
 * and each command quotes the tool path and every value with QuoteAlways.
 */
#include "engine/settings_tool.h"

#include "base/system_facts.h"
#include "common/cmdline.h"

namespace velmora::engine {

std::string SettingsToolName() {
  // ARM64 is checked first, so an ARM64 machine never gets the x64 or x86 name.
  if (base::IsArm64System()) return "ZivoVODarm64.exe";
  return base::IsX64System() ? "ZivoVODx64.exe" : "ZivoVODx86.exe";
}

std::string SettingsToolPath() { return base::GetWorkFolder() + "Drivers\\" + SettingsToolName(); }

namespace {
std::string Tool() { return cmdline::QuoteAlways(SettingsToolPath()); }
}  // namespace

std::string SettingsToolCheckCommand(const std::string& printerName) {
  return Tool() + " /check /printer " + cmdline::QuoteAlways(printerName);
}

std::string SettingsToolImportCommand(const std::string& printerName, const std::string& path, bool perUser) {
  std::string line = Tool() + " /import /printer " + cmdline::QuoteAlways(printerName) + " /path " +
                     cmdline::QuoteAlways(path);
  if (perUser) line += " /peruser";
  return line;
}

std::string SettingsToolExportCommand(const std::string& printerName, const std::string& path) {
  return Tool() + " /export /printer " + cmdline::QuoteAlways(printerName) + " /path " + cmdline::QuoteAlways(path);
}

}  // namespace velmora::engine
