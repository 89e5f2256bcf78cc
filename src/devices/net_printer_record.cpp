/*
 * Converts between a NetPrinterRecord and the printers' comma-separated discovery answer, and
 * collects accepted answers. ParseDiscoveryAnswer and FormatDiscoveryAnswer walk the same two key
 * tables, text fields first and then DHCP flags, reaching the record through member pointers. A
 * key added to a table is therefore both parsed and formatted. CNetPrinterResults keeps the
 * accepted records together with a set of their addresses, which Accept uses to reject a printer
 * already seen; Clear empties both.
 */
#include "devices/net_printer_record.h"

#include "base/connection_kinds.h"
#include "common/text.h"

namespace velmora::devices {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string Trim(std::string_view s) {
  size_t b = 0;
  size_t e = s.size();
  while (b < e && IsSpace(s[b])) ++b;
  while (e > b && IsSpace(s[e - 1])) --e;
  return std::string(s.substr(b, e - b));
}

// The value of a key, or nullopt-like `found` false.
std::string ValueOf(std::string_view text, std::string_view key, bool& found) {
  size_t at = text.find(key);
  found = at != std::string_view::npos;
  if (!found) return {};
  size_t start = at + key.size();
  // The text's final character (the line feed of the closing CR LF) is never part of a
  // value. The final character of the decoded text may be several bytes long.
  size_t limit = text.size();
  // The limit steps back over UTF-8 continuation bytes to the start of the last character, so a
  // text ending in a two-byte character loses both bytes.
  if (limit > 0) {
    --limit;
    while (limit > 0 && (static_cast<unsigned char>(text[limit]) & 0xC0) == 0x80) --limit;
  }
  // A key at the very end of the text gives an empty value.
  if (start >= limit) return {};
  size_t comma = text.find(',', start);
  // The limit ends the value when no comma comes before it. "MODEL: X1,SOFT: 2.0\r\n" gives "X1"
  // for MODEL: and " 2.0\r", trimmed to "2.0", for SOFT:.
  size_t end = comma == std::string_view::npos || comma > limit ? limit : comma;
  return Trim(text.substr(start, end - start));
}

struct TextField {
  std::string_view key;
  std::string NetPrinterRecord::*field;
};

struct FlagField {
  std::string_view key;
  int32_t NetPrinterRecord::*field;
};

// The keys in the record's order (the flags are placed by their own table).
constexpr TextField kTextFields[] = {
    {"MODEL:", &NetPrinterRecord::model},
    {"SOFT:", &NetPrinterRecord::firmwareVersion},
    {"PRODUCTSN:", &NetPrinterRecord::serialNumber},
    {"WLAN HOSTNAME:", &NetPrinterRecord::wiredHostName},
    {"WLAN IP:", &NetPrinterRecord::wiredIp},
    {"WLAN SUBNET:", &NetPrinterRecord::wiredMask},
    {"WLAN GATEWAY:", &NetPrinterRecord::wiredGateway},
    {"WLAN MAC:", &NetPrinterRecord::wiredMac},
    {"WIFI HOSTNAME:", &NetPrinterRecord::wirelessHostName},
    {"WIFI IP:", &NetPrinterRecord::wirelessIp},
    {"WIFI SUBNET:", &NetPrinterRecord::wirelessMask},
    {"WIFI GATEWAY:", &NetPrinterRecord::wirelessGateway},
    {"WIFI MAC:", &NetPrinterRecord::wirelessMac},
};

constexpr FlagField kDhcpFields[] = {
    {"WLAN DHCP:", &NetPrinterRecord::wiredDhcp},
    {"WIFI DHCP:", &NetPrinterRecord::wirelessDhcp},
};

}  // namespace

std::string DecodeAnswerText(std::span<const uint8_t> bytes) {
  std::string_view raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return text::Utf16ToUtf8(text::Utf8ToUtf16(raw));
}

bool IsDiscoveryAnswer(std::string_view text) { return text.find(kDiscoveryMarker) != std::string_view::npos; }

NetPrinterRecord ParseDiscoveryAnswer(std::string_view text) {
  NetPrinterRecord record;
  bool found = false;
  for (const TextField& f : kTextFields) record.*f.field = ValueOf(text, f.key, found);
  for (const FlagField& f : kDhcpFields) {
    std::string value = ValueOf(text, f.key, found);
    // A present key with "OFF" gives 0, and a present key with anything else, even an empty value,
    // gives 1.
    record.*f.field = !found ? 0 : (value == "OFF" ? 0 : 1);
  }
  return record;
}

std::string FormatDiscoveryAnswer(const NetPrinterRecord& r) {
  std::string out = "NET BROADCAST";
  for (const TextField& f : kTextFields) {
    out += ",";
    out += f.key;
    out += r.*f.field;
  }
  for (const FlagField& f : kDhcpFields) {
    out += ",";
    out += f.key;
    // Any nonzero flag is written as "ON", so parsing it back gives 1.
    out += (r.*f.field) ? "ON" : "OFF";
  }
  out += "\r\n";
  return out;
}

bool IsUsableAddress(std::string_view address) { return !address.empty() && address != "0.0.0.0"; }

CNetPrinterResults::Outcome CNetPrinterResults::Accept(std::unique_ptr<NetPrinterRecord> record,
                                                       std::string_view model, int portKind) {
  if (!record || record->model != model) return Outcome::OtherModel;
  const base::ConnectionKind* kind = base::FindConnectionKind(portKind);
  // An unknown port kind is treated as naming no address and takes the NoRow path.
  const base::NetworkAddress which = kind != nullptr ? kind->address : base::NetworkAddress::None;
  if (which == base::NetworkAddress::None) {
    records_.push_back(std::move(record));
    return Outcome::NoRow;
  }
  const std::string& address = which == base::NetworkAddress::Wireless ? record->wirelessIp : record->wiredIp;
  if (!IsUsableAddress(address)) return Outcome::NoAddress;
  // Only accepted addresses enter the set, so a record rejected earlier does not block a later
  // one. NoRow records are kept without an address.
  if (!addresses_.insert(address).second) return Outcome::Duplicate;
  records_.push_back(std::move(record));
  return Outcome::Row;
}

void CNetPrinterResults::Clear() {
  records_.clear();
  addresses_.clear();
}

}  // namespace velmora::devices
