/*
 * Small wording helpers shared by the Bluetooth steps. Error texts come from the system port,
 * reports pass their source format through translation with the source as fallback, and traces
 * appear only in debug mode.
 */
#include "devices/bluetooth_text.h"

#include "base/report.h"
#include "base/switches.h"
#include "base/translate.h"
#include "platform/platform.h"

namespace velmora::devices {

std::string BluetoothErrorText(uint32_t code) {
  platform::System* system = platform::Current().system;
  // Without a system port the error text is empty.
  return system ? system->ErrorText(code) : std::string();
}

void BluetoothReport(uint32_t color, const char* sourceFormat, const std::vector<text::FormatArg>& args) {
  base::ReportMessage(color, text::FormatOr(base::Translate(sourceFormat), sourceFormat, args));
}

void BluetoothTrace(const char* format, const std::vector<text::FormatArg>& args) {
  if (base::TheSwitches().debugMode != 0) base::ReportMessage(base::kColorInfo, text::FormatOr(format, format, args));
}

std::string BluetoothAddressText(uint64_t address) {
  std::vector<text::FormatArg> bytes;
  // Takes bytes 5 down to 0, so 0x0011223344AA gives "0011223344AA"; bits above 48 are ignored.
  for (int i = 5; i >= 0; --i) bytes.emplace_back(static_cast<unsigned>((address >> (8 * i)) & 0xFF));
  return text::FormatOr("%02X%02X%02X%02X%02X%02X", "", bytes);
}

}  // namespace velmora::devices
