// The settings tool carried in the package ({work}Drivers\ZivoVODx86.exe, ZivoVODx64.exe,
// ZivoVODarm64.exe): its path for this machine and its command lines. Every value is
// quoted by the Windows argument rules, so a printer name or path with quotes or
// spaces cannot add arguments of its own.
#pragma once

#include <string>

namespace velmora::engine {

// The tool's file name for the machine's native architecture.
std::string SettingsToolName();
// {work}Drivers\ + the tool's name.
std::string SettingsToolPath();

// "<tool> /check /printer <name>"
std::string SettingsToolCheckCommand(const std::string& printerName);
// "<tool> /import /printer <name> /path <file>[ /peruser]"
std::string SettingsToolImportCommand(const std::string& printerName, const std::string& path, bool perUser);
// "<tool> /export /printer <name> /path <file>"
std::string SettingsToolExportCommand(const std::string& printerName, const std::string& path);

}  // namespace velmora::engine
