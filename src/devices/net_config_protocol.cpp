/*
 * Speaks the printers' text configuration protocol over a CPrinterDevices channel. DeviceWrite
 * sends one command line and DeviceRead takes one reply ending in CR LF, and both are logged with
 * any password masked. The read functions run a table of queries in order, each a write followed
 * by a read. Every reply is stored in a NetPrinterRecord field through a member pointer, read as a
 * link flag, a DHCP flag or trimmed text according to the entry's form. The write functions build
 * settings commands from a record, and ProbePrinterPort tests the raw print port over TCP.
 */
#include "devices/net_config_protocol.h"

#include <limits>

#include "base/my_log.h"
#include "platform/platform.h"

namespace velmora::devices {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

enum class Form { Linked, Dhcp, Text };

// One query: its command line, how its reply is read, and which record field receives it. `flag`
// serves the two flag forms and `text` serves Text, the other being null. `secret` masks the reply
// in the log.
struct Query {
  std::string_view line;
  Form form;
  int32_t NetPrinterRecord::*flag;
  std::string NetPrinterRecord::*text;
  std::string_view failureText;  // the text fields' value on failure
  bool secret;
};

// Failure values: linked 0, DHCP 1, addresses "0.0.0.0", others empty.
constexpr Query kWiredQueries[] = {
    {"DIAGNOSTIC REPORT LINK STATE\r\n", Form::Linked, &NetPrinterRecord::wiredLinkUp, nullptr, "", false},
    {"DIAGNOSTIC REPORT DHCP\r\n", Form::Dhcp, &NetPrinterRecord::wiredDhcp, nullptr, "", false},
    {"DIAGNOSTIC REPORT IP ADDRESS\r\n", Form::Text, nullptr, &NetPrinterRecord::wiredIp, "0.0.0.0", false},
    {"DIAGNOSTIC REPORT SUBNET MASK\r\n", Form::Text, nullptr, &NetPrinterRecord::wiredMask, "0.0.0.0", false},
    {"DIAGNOSTIC REPORT DEFAULT GATEWAY\r\n", Form::Text, nullptr, &NetPrinterRecord::wiredGateway, "0.0.0.0", false},
    {"DIAGNOSTIC REPORT MAC ADDRESS\r\n", Form::Text, nullptr, &NetPrinterRecord::wiredMac, "", false},
};

constexpr Query kWirelessQueries[] = {
    {"DIAGNOSTIC REPORT WIFIRSSI\r\n", Form::Linked, &NetPrinterRecord::wirelessLinkUp, nullptr, "", false},
    {"DIAGNOSTIC REPORT WIFISSID\r\n", Form::Text, nullptr, &NetPrinterRecord::wifiSsid, "", false},
    {"DIAGNOSTIC REPORT WIFIPWD\r\n", Form::Text, nullptr, &NetPrinterRecord::wifiPassword, "", true},
    {"DIAGNOSTIC REPORT WIFIDHCP\r\n", Form::Dhcp, &NetPrinterRecord::wirelessDhcp, nullptr, "", false},
    {"DIAGNOSTIC REPORT WIFIIP\r\n", Form::Text, nullptr, &NetPrinterRecord::wirelessIp, "0.0.0.0", false},
    {"DIAGNOSTIC REPORT WIFIMASK\r\n", Form::Text, nullptr, &NetPrinterRecord::wirelessMask, "0.0.0.0", false},
    {"DIAGNOSTIC REPORT WIFIGATEWAY\r\n", Form::Text, nullptr, &NetPrinterRecord::wirelessGateway, "0.0.0.0", false},
};

// Only the failed query's field gets its failure value; fields of queries never reached keep what
// the record already held.
void StoreFailure(const Query& q, NetPrinterRecord& record) {
  if (q.form == Form::Linked) record.*q.flag = 0;
  if (q.form == Form::Dhcp) record.*q.flag = 1;
  if (q.form == Form::Text) record.*q.text = std::string(q.failureText);
}

template <size_t N>
bool RunQueries(CPrinterDevices& channel, NetPrinterRecord& record, const Query (&queries)[N]) {
  for (const Query& q : queries) {
    std::optional<std::string> reply;
    // A failed write skips the read, so the reply stays empty and counts as a failure.
    if (DeviceWrite(std::string(q.line), channel)) reply = DeviceRead(channel, q.secret);
    if (!reply) {
      StoreFailure(q, record);
      return false;
    }
    // The link flag is 1 for any nonzero integer, so a reply of "-60" gives 1. DHCP is on only for
    // exactly 1, so "2" reads as 0.
    if (q.form == Form::Linked) record.*q.flag = ReplyInteger(*reply) != 0 ? 1 : 0;
    if (q.form == Form::Dhcp) record.*q.flag = ReplyInteger(*reply) == 1 ? 1 : 0;
    if (q.form == Form::Text) record.*q.text = ReplyText(*reply);
  }
  return true;
}

std::string AddressTriple(const char* command, const std::string& ip, const std::string& mask,
                          const std::string& gateway) {
  return std::string(command) + " \"" + ip + "\",\"" + mask + "\",\"" + gateway + "\"\r\n";
}

}  // namespace

std::string MaskCommandForLog(std::string_view command) {
  constexpr std::string_view kPassword = "WLAN PWD";
  // Only lines starting exactly with "WLAN PWD" are masked. Everything after that prefix is
  // replaced except a closing CR LF, so "WLAN PWD \"abc\"\r\n" is logged as WLAN PWD "********"
  // plus CR LF.
  if (command.substr(0, kPassword.size()) != kPassword) return std::string(command);
  std::string out(kPassword);
  out += " \"";
  out += kMaskedSecret;
  out += "\"";
  if (command.size() >= 2 && command.substr(command.size() - 2) == "\r\n") out += "\r\n";
  return out;
}

bool DeviceWrite(const std::string& command, CPrinterDevices& channel) {
  base::CMyLog::Instance().WriteFormat("DeviceWrite: %s", MaskCommandForLog(command));
  // The program's text is UTF-8 already.
  uint32_t length = static_cast<uint32_t>(command.size());
  // Success needs WriteRaw to report the full length; a short write counts as failure.
  return channel.WriteRaw(reinterpret_cast<const uint8_t*>(command.data()), length) == length;
}

std::optional<std::string> DeviceRead(CPrinterDevices& channel, bool secret) {
  uint8_t buffer[kDeviceReadMax];
  int32_t n = channel.ReadRaw(buffer, kDeviceReadMax);
  // The upper bound keeps the indexing inside the buffer, and a negative count fails the first
  // test.
  if (n < 2 || n > static_cast<int32_t>(kDeviceReadMax) || buffer[n - 2] != '\r' || buffer[n - 1] != '\n') {
    return std::nullopt;
  }
  // The CR LF is cut before decoding, so "1\r\n" becomes "1", and a bare "\r\n" gives an empty
  // reply rather than a failure.
  std::string reply = DecodeAnswerText(std::span<const uint8_t>(buffer, static_cast<size_t>(n - 2)));
  base::CMyLog::Instance().WriteFormat("DeviceRead: %s", secret ? std::string(kMaskedSecret) : reply);
  return reply;
}

int64_t ReplyInteger(std::string_view reply) {
  size_t i = 0;
  while (i < reply.size() && IsBlank(reply[i])) ++i;
  bool negative = false;
  if (i < reply.size() && (reply[i] == '+' || reply[i] == '-')) negative = reply[i++] == '-';
  int64_t value = 0;
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  for (; i < reply.size() && reply[i] >= '0' && reply[i] <= '9'; ++i) {
    value = value * 10 + (reply[i] - '0');
    // Once clamped, the value stays at 2147483648, so "99999999999" gives 2147483648 and
    // "-99999999999" gives -2147483648.
    if (value > kMax) value = kMax + 1;  // clamped: a long number reads as large, never overflows
  }
  return negative ? -value : value;
}

std::string ReplyText(std::string_view reply) {
  size_t b = 0;
  size_t e = reply.size();
  while (b < e && IsBlank(reply[b])) ++b;
  while (e > b && IsBlank(reply[e - 1])) --e;
  return std::string(reply.substr(b, e - b));
}

bool ProbePrinterPort(const std::string& address) {
  uint32_t ip = 0;
  platform::Sockets* sockets = platform::Current().sockets;
  if (sockets == nullptr || !platform::ParseIpv4(address, ip)) return false;
  platform::SocketHandle socket = platform::kNoSocket;
  if (sockets->OpenTcp(socket) != platform::kOk) return false;
  // The socket is closed whether or not the connect worked; only reaching the port counts.
  bool reached = sockets->Connect(socket, {ip, kRawPrintPort}, kProbeWaitMs) == platform::kOk;
  sockets->Close(socket);
  return reached;
}

bool ReadWiredState(CPrinterDevices& channel, NetPrinterRecord& record) {
  return RunQueries(channel, record, kWiredQueries);
}

bool ReadWirelessState(CPrinterDevices& channel, NetPrinterRecord& record) {
  return RunQueries(channel, record, kWirelessQueries);
}

bool WriteWiredSettings(CPrinterDevices& channel, const NetPrinterRecord& record) {
  // DHCP is sent only when the flag is exactly 1; any other value sends the static addresses.
  if (record.wiredDhcp == 1) return DeviceWrite("NET DHCP\r\n", channel);
  return DeviceWrite(AddressTriple("NET IP", record.wiredIp, record.wiredMask, record.wiredGateway), channel);
}

bool WriteWirelessSettings(CPrinterDevices& channel, const NetPrinterRecord& record) {
  // The four lines are built up front and sent in this order, and the password line is masked in
  // the log by MaskCommandForLog.
  const std::string lines[] = {
      "WLAN DEFAULT\r\n",
      "WLAN SSID \"" + record.wifiSsid + "\"\r\n",
      "WLAN PWD \"" + record.wifiPassword + "\"\r\n",
      record.wirelessDhcp == 1
          ? std::string("WLAN DHCP\r\n")
          : AddressTriple("WLAN IP", record.wirelessIp, record.wirelessMask, record.wirelessGateway),
  };
  for (const std::string& line : lines) {
    if (!DeviceWrite(line, channel)) return false;
  }
  return true;
}

bool WriteRestart(CPrinterDevices& channel) {
  return channel.WriteRaw(kRestartBytes, sizeof kRestartBytes) == sizeof kRestartBytes;
}

}  // namespace velmora::devices
