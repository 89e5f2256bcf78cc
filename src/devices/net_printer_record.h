// The network printer record, the printers' discovery answer ("NET BROADCAST") and its
// parser, and the acceptance of parsed answers into the search's result list.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace velmora::devices {

// Nineteen fields, in this order. Keys beginning "WLAN" describe the wired interface,
// keys beginning "WIFI" the wireless one. Integers are flags (0 or 1).
struct NetPrinterRecord {
  std::string model;             // "MODEL:"
  std::string firmwareVersion;   // "SOFT:"
  std::string serialNumber;      // "PRODUCTSN:"
  std::string wiredHostName;     // "WLAN HOSTNAME:"
  int32_t wiredLinkUp = 0;
  int32_t wiredDhcp = 1;         // "WLAN DHCP:"
  std::string wiredIp;           // "WLAN IP:"
  std::string wiredMask;         // "WLAN SUBNET:"
  std::string wiredGateway;      // "WLAN GATEWAY:"
  std::string wiredMac;          // "WLAN MAC:"
  std::string wirelessHostName;  // "WIFI HOSTNAME:"
  int32_t wirelessLinkUp = 0;
  std::string wifiSsid;
  std::string wifiPassword;
  int32_t wirelessDhcp = 1;      // "WIFI DHCP:"
  std::string wirelessIp;        // "WIFI IP:"
  std::string wirelessMask;      // "WIFI SUBNET:"
  std::string wirelessGateway;   // "WIFI GATEWAY:"
  std::string wirelessMac;       // "WIFI MAC:"
  bool operator==(const NetPrinterRecord&) const = default;
};

// Discovery: request and answer ports, and the request.
inline constexpr uint16_t kDiscoveryRequestPort = 22368;
inline constexpr uint16_t kDiscoveryAnswerPort = 22369;
inline constexpr std::string_view kDiscoveryRequest = "DIAGNOSTIC REPORT NETBROADCAST\r\n";
inline constexpr std::string_view kDiscoveryMarker = "NET BROADCAST";
// Message 1126: a discovery answer; the payload owns the record, wParam 0.
inline constexpr uint32_t kMsgDiscoveryAnswer = 1126;

// The bytes as text (UTF-8, invalid sequences as U+FFFD): the datagram's length bounds
// it, no terminator is expected.
std::string DecodeAnswerText(std::span<const uint8_t> bytes);
// True when the text is a printer answer (holds "NET BROADCAST", case-sensitive).
bool IsDiscoveryAnswer(std::string_view text);
// Fills a fresh record from an answer's text by key (first occurrence, case-sensitive;
// value up to the next ',' or the end, the text's last character excluded; trimmed;
// the DHCP flags 1 unless the value is exactly "OFF", 0 when the key is absent).
NetPrinterRecord ParseDiscoveryAnswer(std::string_view text);
// The key-value items of the record in the answer's form (the printer side).
std::string FormatDiscoveryAnswer(const NetPrinterRecord& record);

// Usable address: not empty and not "0.0.0.0".
bool IsUsableAddress(std::string_view address);

// The search's result list: one record per printer, keyed by its address.
class CNetPrinterResults {
 public:
  enum class Outcome { Row, NoRow, OtherModel, NoAddress, Duplicate };

  // Accepting an answer: the model must equal `model` exactly; the address the port
  // kind names (base/connection_kinds.h: the wireless one for Wi-Fi, the wired one for
  // the wired network) is the printer's address, which must be usable and not listed
  // yet. Row: appended with a row; NoRow: another
  // port kind, appended without a row; otherwise the record is dropped.
  Outcome Accept(std::unique_ptr<NetPrinterRecord> record, std::string_view model, int portKind);
  void Clear();
  bool Empty() const { return records_.empty(); }
  const std::vector<std::unique_ptr<NetPrinterRecord>>& Records() const { return records_; }

 private:
  std::vector<std::unique_ptr<NetPrinterRecord>> records_;
  std::unordered_set<std::string> addresses_;
};

}  // namespace velmora::devices
