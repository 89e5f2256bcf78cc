// The Windows Sockets adapter of the sockets port.
#pragma once

#include "platform/sockets.h"

namespace velmora::platform::win32 {

// Adapts each call of the Sockets port to Windows Sockets. Every method except Cleanup returns a
// uint32_t code. Results come back through the reference parameters, such as the handle that
// OpenUdp and OpenTcp write into socket, or the byte counts written into sent and received.
class Win32Sockets : public Sockets {
 public:
  uint32_t Startup() override;
  void Cleanup() override;
  uint32_t OpenUdp(SocketHandle& socket) override;
  uint32_t OpenTcp(SocketHandle& socket) override;
  uint32_t SetBroadcast(SocketHandle socket, bool on) override;
  uint32_t SetReuseAddress(SocketHandle socket, bool on) override;
  uint32_t Bind(SocketHandle socket, const SocketAddress& local) override;
  uint32_t LocalAddress(SocketHandle socket, SocketAddress& local) override;
  uint32_t SendTo(SocketHandle socket, const SocketAddress& to, std::span<const uint8_t> data,
                  uint32_t& sent) override;
  uint32_t ReceiveFrom(SocketHandle socket, std::span<uint8_t> buffer, uint32_t timeoutMs, SocketAddress& from,
                       uint32_t& received) override;
  uint32_t Shutdown(SocketHandle socket) override;
  uint32_t Close(SocketHandle socket) override;
  // Connect, Accept, Receive and ReceiveFrom each take a timeout in milliseconds. Send, SendTo and
  // the setup calls take none.
  uint32_t Connect(SocketHandle socket, const SocketAddress& to, uint32_t timeoutMs) override;
  uint32_t Listen(SocketHandle socket, int backlog) override;
  uint32_t Accept(SocketHandle socket, uint32_t timeoutMs, SocketHandle& client, SocketAddress& peer) override;
  uint32_t Send(SocketHandle socket, std::span<const uint8_t> data, uint32_t& sent) override;
  uint32_t Receive(SocketHandle socket, std::span<uint8_t> buffer, uint32_t timeoutMs, uint32_t& received) override;
  uint32_t HostName(std::string& name) override;
  // Addresses are reported as uint32_t values, the same width that Resolve writes into ip.
  uint32_t HostAddresses(std::vector<uint32_t>& addresses) override;
  uint32_t Resolve(const std::string& name, uint32_t& ip, std::string* canonical) override;
};

}  // namespace velmora::platform::win32
