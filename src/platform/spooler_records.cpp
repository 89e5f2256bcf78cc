/*
 * Builds an empty GetPrinter record for a level, so the variant's index matches LevelOf.
 */
#include "platform/spooler_records.h"

namespace velmora::platform {

bool MakePrinterInfo(uint32_t level, PrinterInfo& out) {
  switch (level) {
    case 1: out = PrinterInfo1{}; return true;
    case 2: out = PrinterInfo2{}; return true;
    case 3: out = PrinterInfo3{}; return true;
    case 4: out = PrinterInfo4{}; return true;
    case 5: out = PrinterInfo5{}; return true;
    case 6: out = PrinterInfo6{}; return true;
    case 7: out = PrinterInfo7{}; return true;
    case 8: out = PrinterInfo8{}; return true;
    case 9: out = PrinterInfo9{}; return true;
    // Level 0 and levels above 9 return false and leave `out` unchanged.
    default: return false;
  }
}

}  // namespace velmora::platform
