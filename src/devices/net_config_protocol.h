// The printers' network configuration protocol over the USB device channel: text
// commands and "DIAGNOSTIC REPORT" queries, one CR LF-terminated reply line per query,
// the restart bytes, and the reachability probe on TCP port 9100.
//
// The Wi-Fi password never reaches the log in the clear: the "WLAN PWD" command line
// and the reply to the WIFIPWD query are logged with the password masked.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "devices/net_printer_record.h"
#include "devices/printer_devices.h"

namespace velmora::devices {

inline constexpr uint16_t kRawPrintPort = 9100;
inline constexpr uint32_t kProbeWaitMs = 3000;
inline constexpr uint32_t kDeviceReadMax = 1024;
inline constexpr uint8_t kRestartBytes[5] = {0x1B, 0x21, 0x52, 0x0D, 0x0A};
// What the log shows in place of a password.
inline constexpr std::string_view kMaskedSecret = "********";

// Logs "DeviceWrite: %s" (the password masked), writes the command as UTF-8 with
// WriteRaw; true when every byte was written.
bool DeviceWrite(const std::string& command, CPrinterDevices& channel);
// One ReadRaw of at most 1024 bytes; the reply before its closing CR LF, decoded as
// UTF-8, or nothing when fewer than 2 bytes came or they do not end in CR LF. Logs
// "DeviceRead: %s" (masked when `secret`).
std::optional<std::string> DeviceRead(CPrinterDevices& channel, bool secret = false);
// The command line as the log shows it: a "WLAN PWD" line with its value masked.
std::string MaskCommandForLog(std::string_view command);

// The reply forms: a decimal integer (optional sign, leading blanks skipped, stops at
// the first non-digit, no digits = 0), and trimmed text.
int64_t ReplyInteger(std::string_view reply);
std::string ReplyText(std::string_view reply);

// TCP connect to the address's port 9100 within 3 s. A text that is not dotted-decimal
// IPv4 is a failure.
bool ProbePrinterPort(const std::string& address);

// The six wired (seven wireless) queries in order, stopping at the first failure,
// which stores its failure value; true when all succeeded.
bool ReadWiredState(CPrinterDevices& channel, NetPrinterRecord& record);
bool ReadWirelessState(CPrinterDevices& channel, NetPrinterRecord& record);
// "NET DHCP\r\n", or "NET IP \"ip\",\"mask\",\"gateway\"\r\n".
bool WriteWiredSettings(CPrinterDevices& channel, const NetPrinterRecord& record);
// "WLAN DEFAULT\r\n", "WLAN SSID \"%s\"\r\n", "WLAN PWD \"%s\"\r\n", then "WLAN DHCP\r\n" or
// "WLAN IP \"ip\",\"mask\",\"gateway\"\r\n"; each only after the previous one succeeded.
bool WriteWirelessSettings(CPrinterDevices& channel, const NetPrinterRecord& record);
// The 5 restart bytes, without a log line and without waiting for an answer.
bool WriteRestart(CPrinterDevices& channel);

}  // namespace velmora::devices
