// A datagram on the discovery port: the bytes are what a printer (or anyone) sent.
// Decoded, recognised and parsed as the searcher does, then offered to the result
// list for both network port kinds. Properties: the flags are 0 or 1; a text value is
// trimmed and never holds the separator; the same answer never gives a second row.
#include <memory>
#include <string>

#include "devices/net_printer_record.h"
#include "fuzz_check.h"

using namespace velmora;

namespace {

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

void CheckValue(const std::string& v) {
  FUZZ_CHECK(v.find(',') == std::string::npos);
  if (!v.empty()) FUZZ_CHECK(!Blank(v.front()) && !Blank(v.back()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = devices::DecodeAnswerText(fuzz::Bytes(data, size));
  if (!devices::IsDiscoveryAnswer(text)) return 0;
  const devices::NetPrinterRecord r = devices::ParseDiscoveryAnswer(text);
  FUZZ_CHECK(r.wiredDhcp == 0 || r.wiredDhcp == 1);
  FUZZ_CHECK(r.wirelessDhcp == 0 || r.wirelessDhcp == 1);
  FUZZ_CHECK(r.wiredLinkUp == 0 && r.wirelessLinkUp == 0);
  for (const std::string* v : {&r.model, &r.firmwareVersion, &r.serialNumber, &r.wiredHostName, &r.wiredIp,
                               &r.wiredMask, &r.wiredGateway, &r.wiredMac, &r.wirelessHostName, &r.wirelessIp,
                               &r.wirelessMask, &r.wirelessGateway, &r.wirelessMac})
    CheckValue(*v);
  for (int kind : {base::kPortNetWifi, base::kPortNetLan}) {
    devices::CNetPrinterResults results;
    auto first = results.Accept(std::make_unique<devices::NetPrinterRecord>(r), r.model, kind);
    auto second = results.Accept(std::make_unique<devices::NetPrinterRecord>(r), r.model, kind);
    FUZZ_CHECK(second != devices::CNetPrinterResults::Outcome::Row);
    FUZZ_CHECK((first == devices::CNetPrinterResults::Outcome::Row) == (results.Records().size() == 1));
  }
  fuzz::Note("model " + r.model + ", wired " + r.wiredIp + ", wireless " + r.wirelessIp);
  return 0;
}
