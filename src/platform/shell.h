// Shell port: handing a file, folder or shell location to the shell with a verb, as
// ShellExecuteEx does (SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC: no error dialog, the
// call returns once the shell has started what it opens); the shell's printer
// commands (SHInvokePrinterCommand) and its change notification for printers
// (SHChangeNotify). Every call answers a Win32 error number.
#pragma once

#include <cstdint>
#include <string>

#include "platform/native_window.h"

namespace velmora::platform {

// Show commands (SW_*) the program passes.
enum : int { kShowHide = 0, kShowNormal = 1 };

// Printer commands of SHInvokePrinterCommand (PRINTACTION_*).
enum : uint32_t {
  kPrintActionOpen = 0,
  kPrintActionProperties = 1,
  kPrintActionNetInstall = 2,
  kPrintActionNetInstallLink = 3,
  kPrintActionTestPage = 4,
  kPrintActionOpenNetPrn = 5,
  kPrintActionDocumentDefaults = 6,
  kPrintActionServerProperties = 7,
};

class Shell {
 public:
  virtual ~Shell() = default;
  // Opens `file` with `verb` ("open", "explore", ...; "" = the file's default verb),
  // the command-line `parameters` ("" = none) and the show command. Returns the Win32
  // error number (0 when the shell started it): kErrorFileNotFound or
  // kErrorPathNotFound when the file cannot be found, kErrorNoAssociation when nothing
  // handles the verb for that kind of file.
  virtual uint32_t Execute(const std::string& verb, const std::string& file, const std::string& parameters,
                           int showCommand) = 0;
  // SHInvokePrinterCommand(owner, action, printer, second argument ("" = none), modal):
  // for kPrintActionProperties `printer` is the printer's name ("\\computer\name" or
  // "name"). kErrorInvalidPrinterName when there is no such printer.
  virtual uint32_t InvokePrinterCommand(NativeWindow owner, uint32_t action, const std::string& printer,
                                        const std::string& second, bool modal) = 0;
  // SHChangeNotify(SHCNE_UPDATEITEM, SHCNF_PRINTER, name): tells the shell's views that
  // the printer item changed (or went). The shell gives no answer.
  virtual void NotifyPrinterChanged(const std::string& printerName) = 0;
};

}  // namespace velmora::platform
