/*
 * Filters datagrams on the receive thread and turns each discovery answer into a record handed to
 * the sink; any other datagram is dropped without a log line.
 */
#include "devices/printer_udp_searcher.h"

#include "base/my_log.h"

namespace velmora::devices {

int CPrinterUdpSearcher::OnReceive(platform::SocketHandle, const uint8_t* bytes, uint32_t length) {
  std::string text = DecodeAnswerText(std::span<const uint8_t>(bytes, length));
  if (!IsDiscoveryAnswer(text)) return 1;
  // Address() holds the sender here, because the receive loop stores it just before calling
  // OnReceive.
  platform::SocketAddress from = Address();
  base::CMyLog::Instance().WriteFormat("UDP Broadcast Recv (%s:%d): %s", platform::FormatIpv4(from.ip),
                                       static_cast<int>(from.port), text);
  auto record = std::make_unique<NetPrinterRecord>(ParseDiscoveryAnswer(text));
  if (sink_) sink_(std::move(record));
  return 1;
}

}  // namespace velmora::devices
