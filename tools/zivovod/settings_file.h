// The settings tool's settings file (docs/settings-file.md): a printer's device mode and
// its "PrinterDriverData" printer-data values as a small versioned XML document.
//
//   <?xml version="1.0" encoding="utf-8"?>
//   <printerSettings version="1" driver="VL-430T" printer="Label printer">
//     <devMode hex="..."/>
//     <printerDriverData>
//       <value name="Speed" type="4" hex="05000000"/>
//     </printerDriverData>
//   </printerSettings>
//
// The file comes from outside: reading is strict and bounded, and anything it does not
// know is refused with a text naming it, never guessed at.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/devmode.h"
#include "platform/spooler_records.h"

namespace velmora::tools {

inline constexpr uint32_t kSettingsFileVersion = 1;
// The largest file the tool reads (a device mode is at most 64 KiB, a printer's data
// a few KiB).
inline constexpr size_t kSettingsFileMaxBytes = 4u << 20;
inline constexpr const char* kPrinterDriverDataKey = "PrinterDriverData";

struct SettingsFile {
  std::string driver;   // the printer's driver when the file was written
  std::string printer;  // the printer the settings came from (informative)
  platform::DevMode devMode;  // empty = the file carries none
  std::vector<platform::PrinterDataValue> driverData;  // the values of "PrinterDriverData"
};

// The document as UTF-8 text.
std::string WriteSettingsFile(const SettingsFile& settings);
// Reads a document; false with `error` saying what is wrong (the line where it is known)
// and `settings` empty.
bool ReadSettingsFile(std::span<const uint8_t> bytes, SettingsFile& settings, std::string& error);

// Upper-case hexadecimal pairs, and back (false for an odd length or another character).
std::string ToHex(std::span<const uint8_t> bytes);
bool FromHex(std::string_view hex, std::vector<uint8_t>& bytes);

}  // namespace velmora::tools
