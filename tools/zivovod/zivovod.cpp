// The printer-settings tool's portable code (see zivovod.h).
#include "zivovod/zivovod.h"

#include <optional>

#include "common/text.h"
#include "platform/errors.h"
#include "platform/platform.h"
#include "tool_support/package_models.h"
#include "zivovod/settings_file.h"

namespace velmora::tools {

namespace {

using platform::Current;
using platform::PrinterHandle;

// Printed after the reason on every usage error.
constexpr const char* kUsage =
    "Usage: ZivoVOD /check /printer <name>\n"
    "       ZivoVOD /export /printer <name> /path <file> [/peruser]\n"
    "       ZivoVOD /import /printer <name> /path <file> [/peruser]\n";

enum class Command { None, Check, Import, Export };

// The optional fields tell "not given" from "given", which is how a second /printer or /path is
// caught. /peruser may repeat without error.
struct Request {
  Command command = Command::None;
  std::optional<std::string> printer;
  std::optional<std::string> path;
  bool perUser = false;
};

uint32_t WrongUsage(ToolOutput& out, const std::string& why) {
  out.Write("ZivoVOD: " + why + "\n");
  out.Write(kUsage);
  return kExitWrongUsage;
}

// The request, or the reason why the arguments are no request.
bool Parse(const std::vector<std::string>& args, Request& request, std::string& why) {
  // Arguments may come in any order. The word after /printer or /path is taken as its value even
  // if it looks like an option, so "/printer /path" sets the printer to "/path".
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    Command command = IsOption(arg, "check")    ? Command::Check
                      : IsOption(arg, "import") ? Command::Import
                      : IsOption(arg, "export") ? Command::Export
                                                : Command::None;
    if (command != Command::None) {
      if (request.command != Command::None) {
        why = "more than one command given.";
        return false;
      }
      request.command = command;
    } else if (IsOption(arg, "printer") || IsOption(arg, "path")) {
      // Both option tests passed to reach this branch; "printer" is tested first to choose the
      // field.
      std::optional<std::string>& value = IsOption(arg, "printer") ? request.printer : request.path;
      if (value) {
        why = arg + " given twice.";
        return false;
      }
      // A missing value at the end of the list, or an empty one, is refused.
      if (i + 1 == args.size() || args[i + 1].empty()) {
        why = arg + " needs a value.";
        return false;
      }
      value = args[++i];
    } else if (IsOption(arg, "peruser")) {
      request.perUser = true;
    } else {
      why = "unknown argument \"" + arg + "\".";
      return false;
    }
  }
  // Once every argument is read, the combination is checked: /check refuses /path and /peruser,
  // and the other two commands need both values.
  switch (request.command) {
    case Command::None:
      why = "no command given.";
      return false;
    case Command::Check:
      if (!request.printer || request.path || request.perUser) {
        why = "/check takes /printer <name> and nothing else.";
        return false;
      }
      return true;
    // Reached for Import and Export.
    default:
      if (!request.printer || !request.path) {
        why = "/import and /export need /printer <name> and /path <file>.";
        return false;
      }
      return true;
  }
}

// The number is always shown, and the system's text is appended only when a system adapter exists
// and returns text. For example, this gives "error 5" or "error 5: " followed by that text.
std::string Describe(uint32_t error) {
  std::string text = Current().system ? Current().system->ErrorText(error) : "";
  return "error " + std::to_string(error) + (text.empty() ? "" : ": " + text);
}

// A printer handle closed when it goes.
class Printer {
 public:
  // A zero handle means Open never succeeded, so there is nothing to close.
  ~Printer() {
    if (handle_) Current().spooler->ClosePrinter(handle_);
  }
  uint32_t Open(const std::string& name, uint32_t access) {
    // Open writes handle_ through the spooler's out parameter and returns its error code, where
    // nonzero means failure.
    return Current().spooler->OpenPrinter(name, access, 0, handle_);
  }
  PrinterHandle handle() const { return handle_; }

 private:
  PrinterHandle handle_ = 0;
};

// Reads level 2 into the variant and copies out its PrinterInfo2 alternative.
uint32_t GetLevel2(Printer& printer, platform::PrinterInfo2& info) {
  platform::PrinterInfo level;
  if (uint32_t error = Current().spooler->GetPrinter(printer.handle(), 2, level)) return error;
  info = std::get<platform::PrinterInfo2>(level);
  return platform::kOk;
}

// Writes the message and passes the code through, so callers fail in one return statement.
uint32_t Fail(ToolOutput& out, uint32_t code, const std::string& what) {
  out.Write("ZivoVOD: " + what + "\n");
  return code;
}

// Opening with use access is enough here, since the printer is only read.
uint32_t Check(const ToolRun& run, const std::string& name) {
  Printer printer;
  if (uint32_t error = printer.Open(name, platform::kPrinterAccessUse))
    return Fail(run.out, kZivoExitOpenPrinter, "cannot open the printer \"" + name + "\" (" + Describe(error) + ").");
  platform::PrinterInfo2 info;
  if (uint32_t error = GetLevel2(printer, info))
    return Fail(run.out, kZivoExitGetPrinter, "cannot read the printer \"" + name + "\" (" + Describe(error) + ").");
  PackageModels models;
  // The models come from the folder of the running program, and the driver must match one of them
  // by name.
  models.Load(FolderOf(run.programPath));
  if (!models.FindByName(info.driverName)) {
    run.out.Write("ZivoVOD: \"" + name + "\" uses the driver \"" + info.driverName + "\", which is not one of the package.\n");
    return kZivoExitNotLookedAfter;
  }
  // The first USB port among the printer's ports is named and answers 0; no USB port answers 1.
  for (const std::string& port : SplitPorts(info.portName)) {
    if (!IsUsbPortName(port)) continue;
    run.out.Write("ZivoVOD: \"" + name + "\" is a printer of the package on " + port + ".\n");
    return kZivoExitOk;
  }
  run.out.Write("ZivoVOD: \"" + name + "\" is a printer of the package on " + info.portName + ", not on a USB port.\n");
  return kZivoExitNotLookedAfter;
}

uint32_t Export(const ToolRun& run, const Request& request) {
  const std::string& name = *request.printer;
  Printer printer;
  if (uint32_t error = printer.Open(name, platform::kPrinterAccessUse))
    return Fail(run.out, kZivoExitOpenPrinter, "cannot open the printer \"" + name + "\" (" + Describe(error) + ").");
  platform::PrinterInfo2 info;
  if (uint32_t error = GetLevel2(printer, info))
    return Fail(run.out, kZivoExitGetPrinter, "cannot read the printer \"" + name + "\" (" + Describe(error) + ").");
  SettingsFile settings;
  settings.driver = info.driverName;
  settings.printer = info.printerName;
  // The global level-2 device mode is the default. With /peruser, a non-empty level-9 one replaces
  // it.
  settings.devMode = info.devMode;
  if (request.perUser) {
    platform::PrinterInfo level;
    if (uint32_t error = Current().spooler->GetPrinter(printer.handle(), 9, level))
      return Fail(run.out, kZivoExitGetPrinter,
                  "cannot read the user's settings of \"" + name + "\" (" + Describe(error) + ").");
    const platform::DevMode& user = std::get<platform::PrinterInfo9>(level).devMode;
    if (!user.Empty()) settings.devMode = user;
  }
  uint32_t error = Current().spooler->EnumPrinterDataEx(printer.handle(), kPrinterDriverDataKey, settings.driverData);
  // A missing PrinterDriverData key counts as no values, so the export writes an empty
  // printerDriverData instead of failing.
  if (error == platform::kErrorFileNotFound) {
    settings.driverData.clear();
  } else if (error) {
    return Fail(run.out, kZivoExitReadPrinterData,
                "cannot read the printer data of \"" + name + "\" (" + Describe(error) + ").");
  }
  const std::string document = WriteSettingsFile(settings);
  if ((error = platform::WriteWholeFile(*Current().files, *request.path, document.data(), document.size())))
    return Fail(run.out, kZivoExitOpenFile, "cannot write " + *request.path + " (" + Describe(error) + ").");
  run.out.Write("ZivoVOD: the settings of \"" + name + "\" are in " + *request.path + ".\n");
  return kZivoExitOk;
}

// The file is read and parsed before the printer is opened, so a bad file fails without touching
// the printer.
uint32_t Import(const ToolRun& run, const Request& request) {
  const std::string& name = *request.printer;
  const std::string& path = *request.path;
  // The file first: its size before its bytes.
  std::vector<uint8_t> bytes;
  {
    uint32_t error = 0;
    std::unique_ptr<platform::File> file = Current().files->Open(path, platform::CreateDisposition::OpenExisting, error);
    if (!file) return Fail(run.out, kZivoExitOpenFile, "cannot open " + path + " (" + Describe(error) + ").");
    uint64_t size = 0;
    if ((error = file->Size(size)))
      return Fail(run.out, kZivoExitOpenFile, "cannot read " + path + " (" + Describe(error) + ").");
    // The size is checked before allocating, and ReadSettingsFile checks it again on the bytes.
    if (size > kSettingsFileMaxBytes)
      return Fail(run.out, kZivoExitFileTooLarge,
                  path + " has " + std::to_string(size) + " bytes; a settings file has at most " +
                      std::to_string(kSettingsFileMaxBytes) + ".");
    bytes.resize(static_cast<size_t>(size));
    size_t got = 0;
    // A zero-size file skips Read. Because got may fall short of size, bytes is shrunk to what
    // arrived, and an empty buffer then fails parsing.
    if (size && (error = file->Read(bytes.data(), bytes.size(), got)))
      return Fail(run.out, kZivoExitOpenFile, "cannot read " + path + " (" + Describe(error) + ").");
    bytes.resize(got);
  }
  SettingsFile settings;
  std::string why;
  if (!ReadSettingsFile(bytes, settings, why))
    return Fail(run.out, kZivoExitParseFile, path + " is not a settings file this tool reads: " + why + ".");

  Printer reader;
  if (uint32_t error = reader.Open(name, platform::kPrinterAccessUse))
    return Fail(run.out, kZivoExitOpenPrinter, "cannot open the printer \"" + name + "\" (" + Describe(error) + ").");
  platform::PrinterInfo2 info;
  if (uint32_t error = GetLevel2(reader, info))
    return Fail(run.out, kZivoExitGetPrinter, "cannot read the printer \"" + name + "\" (" + Describe(error) + ").");
  // A device mode's private part belongs to its driver: another driver's is not set.
  if (!text::EqualsNoCase(settings.driver, info.driverName))
    return Fail(run.out, kZivoExitOtherDriver,
                path + " holds settings of the driver \"" + settings.driver + "\"; \"" + name + "\" uses \"" +
                    info.driverName + "\".");

  // Per-user mode sets only the device mode and never writes driver data. An empty device mode
  // still reports success without changing anything.
  if (request.perUser) {
    if (!settings.devMode.Empty()) {
      platform::PrinterInfo9 level;
      level.devMode = settings.devMode;
      if (uint32_t error = Current().spooler->SetPrinter(reader.handle(), level))
        return Fail(run.out, kZivoExitSetPrinter,
                    "cannot set the user's settings of \"" + name + "\" (" + Describe(error) + ").");
    }
    run.out.Write("ZivoVOD: the settings of " + path + " are the user's own for \"" + name + "\".\n");
    return kZivoExitOk;
  }

  // Administer access is requested only for the global import, so a per-user import needs no such
  // rights.
  Printer writer;
  if (uint32_t error = writer.Open(name, platform::kPrinterAllAccess))
    return Fail(run.out, kZivoExitOpenPrinterToChange,
                "cannot open the printer \"" + name + "\" to change it (" + Describe(error) + ").");
  if (!settings.devMode.Empty()) {
    // Every other level-2 field goes back exactly as it was read.
    info.devMode = settings.devMode;
    info.securityDescriptor.clear();  // left as it is
    if (uint32_t error = Current().spooler->SetPrinter(writer.handle(), info))
      return Fail(run.out, kZivoExitSetPrinter, "cannot set the settings of \"" + name + "\" (" + Describe(error) + ").");
  }
  // Values are written one at a time in file order. A failure stops at that value, leaving earlier
  // values and the device mode already set.
  for (const platform::PrinterDataValue& value : settings.driverData) {
    platform::RegValue data;
    data.type = static_cast<platform::RegType>(value.type);
    data.data = value.data;
    if (uint32_t error = Current().spooler->SetPrinterDataEx(writer.handle(), kPrinterDriverDataKey, value.name, data))
      return Fail(run.out, kZivoExitSetPrinterData,
                  "cannot write the printer data \"" + value.name + "\" of \"" + name + "\" (" + Describe(error) + ").");
  }
  run.out.Write("ZivoVOD: the settings of " + path + " are set for \"" + name + "\".\n");
  return kZivoExitOk;
}

}  // namespace

// Parse succeeds only with a command, so the default case is Import.
uint32_t ZivoVodMain(const ToolRun& run) {
  Request request;
  std::string why;
  if (!Parse(run.args, request, why)) return WrongUsage(run.out, why);
  switch (request.command) {
    case Command::Check:
      return Check(run, *request.printer);
    case Command::Export:
      return Export(run, request);
    default:
      return Import(run, request);
  }
}

}  // namespace velmora::tools
