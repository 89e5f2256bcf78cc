/*
 * Opens a printer with all access, retrying with use access alone when that attempt fails.
 */
#include "platform/spooler.h"

namespace velmora::platform {

uint32_t OpenPrinterWithFallback(Spooler& spooler, const std::string& name, PrinterHandle& printer) {
  if (spooler.OpenPrinter(name, kPrinterAllAccess, 0, printer) == kOk) return kOk;
  return spooler.OpenPrinter(name, kPrinterAccessUse, 0, printer);
}

}  // namespace velmora::platform
