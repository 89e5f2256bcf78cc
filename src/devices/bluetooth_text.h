// How the Bluetooth steps word their lines: Chinese source texts go through the
// translation and the checked formatter; the English trace lines appear only in debug
// mode; system texts of error numbers come from the system port.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/text.h"

namespace velmora::devices {

// The system's description of an error number.
std::string BluetoothErrorText(uint32_t code);
// A line whose format is a translated source text.
void BluetoothReport(uint32_t color, const char* sourceFormat, const std::vector<text::FormatArg>& args = {});
// An English trace line in the default colour, only in debug mode.
void BluetoothTrace(const char* format, const std::vector<text::FormatArg>& args = {});

// The address as 12 upper-case hexadecimal digits, most significant byte first.
std::string BluetoothAddressText(uint64_t address);

}  // namespace velmora::devices
