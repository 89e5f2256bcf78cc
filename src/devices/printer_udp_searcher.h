// CPrinterUdpSearcher: a UDP endpoint that recognises the printers' discovery answers,
// parses each into a network printer record and hands it on (message 1126).
#pragma once

#include <functional>
#include <memory>

#include "devices/net_printer_record.h"
#include "devices/socket_udp.h"

namespace velmora::devices {

class CPrinterUdpSearcher : public CSocketUdp {
 public:
  // Receives each parsed answer on the receive thread; the callee owns the record.
  using AnswerSink = std::function<void(std::unique_ptr<NetPrinterRecord> record)>;

  explicit CPrinterUdpSearcher(AnswerSink sink) : sink_(std::move(sink)) {}
  ~CPrinterUdpSearcher() override { Close(); }

  // Decodes the datagram as UTF-8; ignores it unless it holds "NET BROADCAST"; logs
  // "UDP Broadcast Recv (%s:%d): %s"; parses it and hands the record on. 1.
  int OnReceive(platform::SocketHandle socket, const uint8_t* bytes, uint32_t length) override;

 private:
  AnswerSink sink_;
};

}  // namespace velmora::devices
