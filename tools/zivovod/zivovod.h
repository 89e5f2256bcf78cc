// The printer-settings tool carried in the package as ZivoVODx86.exe, ZivoVODx64.exe
// and ZivoVODarm64.exe (one source, one build per architecture). It acts through the
// spooler and files ports (docs/packaged-tools.md).
//
//   ZivoVOD /check /printer <name>
//       0 exactly for a printer of ours on a USB port (its driver is a model of a driver
//       set beside the tool, tool_support/package_models.h), the printers the installer
//       service looks after; 1 for any other printer.
//   ZivoVOD /export /printer <name> /path <file> [/peruser]
//       writes the printer's device mode (the global one of level 2; with /peruser the
//       user's own of level 9, or the global one when the user has none) and its
//       "PrinterDriverData" values to the settings file (zivovod/settings_file.h).
//   ZivoVOD /import /printer <name> /path <file> [/peruser]
//       sets the file's device mode as the printer's global one (SetPrinter level 2) and
//       writes its "PrinterDriverData" values; with /peruser only the device mode, as the
//       user's own (level 9), which needs no administrator rights.
//
// Options ignore case and may start with "-"; values may not be empty. The exit codes
// are the installer's result codes 10012 to 10030 where their texts fit (below), 3 for
// wrong usage.
#pragma once

#include <cstdint>

#include "tool_support/tool_run.h"

namespace velmora::tools {

enum : uint32_t {
  kZivoExitOk = 0,
  kZivoExitNotLookedAfter = 1,            // /check: not a printer of ours on a USB port
  kZivoExitReadPrinterData = 10012,       // export: the printer data cannot be read ("internal 1")
  kZivoExitOpenPrinter = 10014,           // the printer cannot be opened
  kZivoExitGetPrinter = 10015,            // its level 2 (or level 9) cannot be read
  kZivoExitOtherDriver = 10016,           // import: the file was written for another driver
  kZivoExitOpenPrinterToChange = 10019,   // import: no administer access ("OpenPrinter failed 2")
  kZivoExitOpenFile = 10021,              // the settings file cannot be opened, read or written
  kZivoExitFileTooLarge = 10022,          // import: the file is above the size the tool reads
  kZivoExitParseFile = 10023,             // import: not a settings file this tool reads
  kZivoExitSetPrinter = 10024,            // import: SetPrinter refused the device mode
  kZivoExitSetPrinterData = 10025,        // import: SetPrinterDataEx refused a value
};

uint32_t ZivoVodMain(const ToolRun& run);

}  // namespace velmora::tools
