// CAppCommand: command-line mode. Holds the parsed request, runs it inside
// InitInstance and keeps the result code, which the process entry prints and
// returns as the exit code.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::catalogue {
struct DriverModelRecord;
}

namespace velmora::app {

// Result codes of command-line mode.
enum ResultCode : int {
  kResultSuccess = 0,
  kResultExecuteSettingsToolFailed = 10011,
  kResultOpenPrinterFailed = 10014,
  kResultGetPrinterFailed = 10015,
  kResultInvalidManufacturer = 10031,
  kResultNoDevice = 10032,
  kResultInstallFailed = 10033,
  kResultInvalidDriverName = 10034,
  kResultInvalidPrinterName = 10035,
  kResultInvalidPortName = 10036,
  kResultDriverNotInPackage = 10037,
  kResultInvalidIpAddress = 10038,
  kResultNothingToDo = 10039,
  kResultExtractFailed = 10040,
  // Not one of the table's codes: a command this build cannot carry out, or a second
  // instance while one runs. Prints as "Unknow error.".
  kResultNotCarriedOut = 1,
};

// The text the result table gives for a code ("" for 0).
std::string_view ResultText(int code);

class CAppCommand {
 public:
  CAppCommand() = default;
  virtual ~CAppCommand() = default;

  // The request, in order; all zero or empty after construction.
  int install = 0;
  int network = 0;
  int automatic = 0;
  std::string ipAddress;
  int remove = 0;
  std::string printerName;
  std::string modelName;
  std::string portName;
  int importSettings = 0;
  int exportSettings = 0;
  std::string path;
  int perUser = 0;
  int listDevices = 0;
  int listDrivers = 0;
  int resultCode = 0;
  // "-?", "/?", "-help" or "/help": print the usage text.
  int help = 0;

  // Fills the request; never fails. `args` holds the arguments after the program name.
  void Parse(const std::vector<std::string>& args);
  // Performs the request; sets the result code.
  void Run();
  // When the result code is not 0: "Return Code: %d\n" and the code's text.
  void PrintResult();

  // Whether an argument is one of the command-line options (dash or slash form,
  // ignoring case) or a help option: such an argument turns command-line mode on.
  static bool IsCommandLineArgument(std::string_view arg);
  static std::string UsageText();

 private:
  void ListModels();
  void ListDevices();
  void InstallAutomatic();
  // Prints a validation failure's text and keeps its code.
  void Fail(int code);
  // The install operation on the worker for this record and port kind; its success.
  bool RunOperation(const catalogue::DriverModelRecord& record, int32_t portKind);
  void InstallLocal();
  // -remove: the printer, and its driver when no other printer uses it.
  void Remove();
  void InstallNetwork();
  // Import and export: the tool's exit code, or 10011 after `failedFormat` when it
  // cannot be started.
  void RunSettingsTool(const std::string& commandLine, const char* failedFormat);
};

}  // namespace velmora::app
