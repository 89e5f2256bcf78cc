// The discovery answer's parser, the result list's acceptance, the address forms, the
// reply forms of the configuration protocol and the password mask of its log lines.
#include <gtest/gtest.h>

#include "devices/net_config_protocol.h"
#include "base/connection_kinds.h"
#include "devices/net_printer_record.h"
#include "platform/sockets.h"

namespace velmora::devices {
namespace {

// A complete answer: the marker, then comma-separated KEY:VALUE pairs ending in CRLF. The padded
// SOFT value " V1.2 " must come out trimmed.
const char* kAnswer =
    "NET BROADCAST\r\nMODEL:VL-430T,SOFT: V1.2 ,PRODUCTSN:SN9,WLAN HOSTNAME:lab-1,WLAN DHCP:OFF,WLAN IP:192.168.1.20,"
    "WLAN SUBNET:255.255.255.0,WLAN GATEWAY:192.168.1.1,WLAN MAC:00:11:22:33:44:55,WIFI HOSTNAME:lab-1w,"
    "WIFI DHCP:ON,WIFI IP:10.0.0.7,WIFI SUBNET:255.0.0.0,WIFI GATEWAY:10.0.0.1,WIFI MAC:66:77:88:99:AA:BB\r\n";

// OFF maps DHCP to 0 and ON to 1. The link-up flags and the SSID have no key in the answer, so
// they stay at 0 and empty.
TEST(NetAnswer, EveryKeyFillsItsField) {
  NetPrinterRecord r = ParseDiscoveryAnswer(kAnswer);
  EXPECT_EQ(r.model, "VL-430T");
  EXPECT_EQ(r.firmwareVersion, "V1.2");
  EXPECT_EQ(r.serialNumber, "SN9");
  EXPECT_EQ(r.wiredHostName, "lab-1");
  EXPECT_EQ(r.wiredDhcp, 0);
  EXPECT_EQ(r.wiredIp, "192.168.1.20");
  EXPECT_EQ(r.wiredMask, "255.255.255.0");
  EXPECT_EQ(r.wiredGateway, "192.168.1.1");
  EXPECT_EQ(r.wiredMac, "00:11:22:33:44:55");
  EXPECT_EQ(r.wirelessHostName, "lab-1w");
  EXPECT_EQ(r.wirelessDhcp, 1);
  EXPECT_EQ(r.wirelessIp, "10.0.0.7");
  EXPECT_EQ(r.wirelessMask, "255.0.0.0");
  EXPECT_EQ(r.wirelessGateway, "10.0.0.1");
  EXPECT_EQ(r.wirelessMac, "66:77:88:99:AA:BB");
  EXPECT_EQ(r.wiredLinkUp, 0);
  EXPECT_EQ(r.wirelessLinkUp, 0);
  EXPECT_TRUE(r.wifiSsid.empty());
}

TEST(NetAnswer, ValueEdgesByTable) {
  struct Case {
    const char* text;
    int wirelessDhcp;
    const char* wiredIp;
  };
  const Case cases[] = {
      {"NET BROADCAST MODEL:X\r\n", 0, ""},                  // no DHCP key: 0
      {"NET BROADCAST WIFI DHCP:OFF,\r\n", 0, ""},           // exactly OFF
      {"NET BROADCAST WIFI DHCP:off,\r\n", 1, ""},           // small letters: 1
      {"NET BROADCAST WIFI DHCP:  OFF  \r\n", 0, ""},        // trimmed
      {"NET BROADCAST WIFI DHCP:\r\n", 1, ""},               // empty value: 1
      {"x WLAN IP: 1.2.3.4 ,NET BROADCAST\r\n", 0, "1.2.3.4"},  // keys anywhere
      {"NET BROADCAST,WLAN IP:5.6.7.8\n", 0, "5.6.7.8"},     // the last character never belongs
      {"NET BROADCAST,WLAN IP:5.6.7.89", 0, "5.6.7.8"},      // ... whatever it is
      {"NET BROADCAST,WLAN IP:", 0, ""},                     // key at the very end
      {"NET BROADCAST,WLAN IP:1,WLAN IP:2\r\n", 0, "1"},     // first occurrence
  };
  for (const Case& c : cases) {
    NetPrinterRecord r = ParseDiscoveryAnswer(c.text);
    EXPECT_EQ(r.wirelessDhcp, c.wirelessDhcp) << c.text;
    EXPECT_EQ(r.wiredIp, c.wiredIp) << c.text;
  }
}

TEST(NetAnswer, OnlyTextsWithTheMarkerAreAnswers) {
  // The marker is matched as a case-sensitive substring anywhere in the text.
  EXPECT_TRUE(IsDiscoveryAnswer("..NET BROADCAST.."));
  EXPECT_FALSE(IsDiscoveryAnswer("net broadcast"));
  EXPECT_FALSE(IsDiscoveryAnswer(""));
  // Bytes that are no UTF-8 decode to replacement characters, never a crash.
  const uint8_t bytes[] = {0xFF, 0xC3, 'N', 'E', 'T', ' ', 'B', 'R', 'O', 'A', 'D', 'C', 'A', 'S', 'T', 0xE2, 0x82};
  // The marker survives between the invalid bytes, so the text counts as an answer. It has no
  // MODEL key, so the parsed model is empty.
  std::string text = DecodeAnswerText(bytes);
  EXPECT_TRUE(IsDiscoveryAnswer(text));
  EXPECT_EQ(ParseDiscoveryAnswer(text).model, "");
}

// Builds a record with only the model and both addresses set; every other field keeps its default.
std::unique_ptr<NetPrinterRecord> Printer(const char* model, const char* wired, const char* wireless) {
  auto r = std::make_unique<NetPrinterRecord>();
  r->model = model;
  r->wiredIp = wired;
  r->wirelessIp = wireless;
  return r;
}

TEST(NetAnswer, AcceptanceKeepsOneRowPerAddress) {
  using O = CNetPrinterResults::Outcome;
  CNetPrinterResults lan;
  EXPECT_EQ(lan.Accept(Printer("VL-430T", "10.0.0.5", "0.0.0.0"), "VL-430T", base::kPortNetLan), O::Row);
  EXPECT_EQ(lan.Accept(Printer("VL-430T", "10.0.0.5", "0.0.0.0"), "VL-430T", base::kPortNetLan), O::Duplicate);
  EXPECT_EQ(lan.Accept(Printer("VL-430t", "10.0.0.6", ""), "VL-430T", base::kPortNetLan), O::OtherModel);
  EXPECT_EQ(lan.Accept(Printer("VL-430T ", "10.0.0.6", ""), "VL-430T", base::kPortNetLan), O::OtherModel);
  EXPECT_EQ(lan.Accept(Printer("VL-430T", "0.0.0.0", ""), "VL-430T", base::kPortNetLan), O::NoAddress);
  EXPECT_EQ(lan.Accept(Printer("VL-430T", "", ""), "VL-430T", base::kPortNetLan), O::NoAddress);
  EXPECT_EQ(lan.Accept(Printer("VL-430T", "10.0.0.7", ""), "VL-430T", base::kPortNetLan), O::Row);
  EXPECT_EQ(lan.Records().size(), 2u);

  CNetPrinterResults wifi;
  // A printer whose wireless interface reports 0.0.0.0 is not listed for Wi-Fi.
  EXPECT_EQ(wifi.Accept(Printer("VL-430T", "10.0.0.5", "0.0.0.0"), "VL-430T", base::kPortNetWifi), O::NoAddress);
  EXPECT_EQ(wifi.Accept(Printer("VL-430T", "10.0.0.5", "10.1.0.5"), "VL-430T", base::kPortNetWifi), O::Row);
  EXPECT_EQ(wifi.Accept(Printer("VL-430T", "10.0.0.9", "10.1.0.5"), "VL-430T", base::kPortNetWifi), O::Duplicate);

  CNetPrinterResults other;
  // Port kind 0 gives NoRow, yet the record is still kept, so the list holds one entry.
  EXPECT_EQ(other.Accept(Printer("VL-430T", "", ""), "VL-430T", 0), O::NoRow);
  EXPECT_EQ(other.Records().size(), 1u);
  // After Clear the list is empty, and an address accepted earlier is accepted again as a new row.
  lan.Clear();
  EXPECT_TRUE(lan.Empty());
  EXPECT_EQ(lan.Accept(Printer("VL-430T", "10.0.0.5", ""), "VL-430T", base::kPortNetLan), O::Row);
}

TEST(NetAnswer, DottedAddressesAreStrict) {
  struct Case {
    const char* text;
    bool ok;
    uint32_t ip;
  };
  const Case cases[] = {
      {"127.0.0.1", true, 0x7F000001}, {"255.255.255.255", true, 0xFFFFFFFF}, {"0.0.0.0", true, 0},
      {"1.2.3", false, 0},             {"1.2.3.4.5", false, 0},               {"256.1.1.1", false, 0},
      {"1.2.3.4 ", false, 0},          {"a.b.c.d", false, 0},                 {"", false, 0},
      {"1..2.3", false, 0},            {"0001.2.3.4", false, 0},
  };
  for (const Case& c : cases) {
    uint32_t ip = 0;
    EXPECT_EQ(platform::ParseIpv4(c.text, ip), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(ip, c.ip) << c.text;
      EXPECT_EQ(platform::FormatIpv4(ip), c.text);
    }
  }
}

TEST(NetAnswer, ReplyForms) {
  struct Case {
    const char* reply;
    int64_t value;
  };
  // Leading blanks are skipped and a sign is read. Digits stop at the first other character, and
  // text with no leading number gives 0. The 14-digit reply is expected to come out as 2147483648.
  const Case cases[] = {{"1", 1}, {"  2", 2}, {"-52", -52}, {"+7x", 7}, {"x7", 0}, {"", 0}, {"99999999999999", 2147483648}};
  for (const Case& c : cases) EXPECT_EQ(ReplyInteger(c.reply), c.value) << c.reply;
  // ReplyText trims both spaces and tabs from both ends.
  EXPECT_EQ(ReplyText("  10.0.0.1 \t"), "10.0.0.1");
}

TEST(NetAnswer, ThePasswordLineIsMaskedForTheLog) {
  // The PWD command's whole quoted value, even one holding a quote, becomes eight asterisks with
  // the CRLF kept. Other commands pass through unchanged.
  EXPECT_EQ(MaskCommandForLog("WLAN PWD \"s3cr\"et\"\r\n"), "WLAN PWD \"********\"\r\n");
  EXPECT_EQ(MaskCommandForLog("WLAN SSID \"lab\"\r\n"), "WLAN SSID \"lab\"\r\n");
  EXPECT_EQ(MaskCommandForLog("NET DHCP\r\n"), "NET DHCP\r\n");
}

}  // namespace
}  // namespace velmora::devices
