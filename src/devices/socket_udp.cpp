/*
 * Wraps one UDP socket with a receive thread. Open creates and binds the socket and starts the
 * thread, which waits on the socket in short slices and passes each datagram to the virtual
 * OnReceive. Close stops the thread before the handle is released. Address texts are resolved
 * again on each Open and SendTo.
 */
#include "devices/socket_udp.h"

#include "platform/platform.h"

namespace velmora::devices {

uint32_t ResolveAddressText(const std::optional<std::string>& text) {
  platform::Sockets* sockets = platform::Current().sockets;
  std::string name;
  if (text) {
    uint32_t ip = 0;
    if (platform::ParseIpv4(*text, ip)) return ip;
    name = *text;
  } else {
    if (sockets == nullptr || sockets->HostName(name) != platform::kOk) return platform::kIpBroadcast;
    std::string canonical;
    uint32_t ip = 0;
    // The canonical name replaces the host name only when the resolver returns one; the lookup
    // below then resolves that name.
    if (sockets->Resolve(name, ip, &canonical) == platform::kOk && !canonical.empty()) name = canonical;
  }
  uint32_t ip = 0;
  if (sockets == nullptr || name.empty() || sockets->Resolve(name, ip, nullptr) != platform::kOk) {
    return platform::kIpBroadcast;
  }
  return ip;
}

CSocketUdp::CSocketUdp() : buffer_(kBufferSize) {}

CSocketUdp::~CSocketUdp() { CSocketUdp::Close(); }

bool CSocketUdp::Open(const std::optional<std::string>& localAddress, uint16_t port) {
  Close();
  platform::Sockets* sockets = platform::Current().sockets;
  if (sockets == nullptr || sockets->OpenUdp(socket_) != platform::kOk) {
    socket_ = platform::kNoSocket;
    return false;
  }
  if (broadcast) sockets->SetBroadcast(socket_, true);
  address_ = platform::SocketAddress{ResolveAddressText(localAddress), port};
  if (sockets->Bind(socket_, address_) != platform::kOk) return false;
  // The address the system actually bound replaces the requested one.
  sockets->LocalAddress(socket_, address_);
  // The flag is set before the thread starts, or its loop would end at once.
  running_ = true;
  thread_ = std::thread([this] { ReceiveLoop(); });
  return true;
}

void CSocketUdp::Close() {
  running_ = false;
  platform::Sockets* sockets = platform::Current().sockets;
  // Shut down first so a waiting receive ends; the handle is closed only once the
  // receive thread no longer uses it, so the number cannot be reused under it.
  if (socket_ != platform::kNoSocket && sockets != nullptr) sockets->Shutdown(socket_);
  if (thread_.joinable()) thread_.join();
  if (socket_ != platform::kNoSocket && sockets != nullptr) sockets->Close(socket_);
  socket_ = platform::kNoSocket;
}

bool CSocketUdp::SendTo(const std::optional<std::string>& address, uint16_t port, const uint8_t* bytes,
                        uint32_t length) {
  platform::Sockets* sockets = platform::Current().sockets;
  if (socket_ == platform::kNoSocket || sockets == nullptr) return false;
  uint32_t sent = 0;
  platform::SocketAddress to{ResolveAddressText(address), port};
  return sockets->SendTo(socket_, to, std::span<const uint8_t>(bytes, length), sent) == platform::kOk && sent > 0;
}

int CSocketUdp::OnReceive(platform::SocketHandle, const uint8_t*, uint32_t) { return 1; }

void CSocketUdp::ReceiveLoop() {
  platform::Sockets* sockets = platform::Current().sockets;
  while (running_) {
    uint32_t received = 0;
    platform::SocketAddress from;
    // Each wait lasts at most kReceiveWaitMs, so the running flag is checked about every 200 ms.
    // Time-outs, reset reports and oversized datagrams only start the next wait, and a shut-down
    // or invalid socket ends the loop.
    uint32_t e = sockets->ReceiveFrom(socket_, buffer_, kReceiveWaitMs, from, received);
    // A wait that ends because Close ran delivers nothing, even when a datagram arrived.
    if (!running_) break;
    if (e == platform::kOk && received > 0) {
      address_ = from;
      OnReceive(socket_, buffer_.data(), received);
    } else if (e != platform::kOk && e != platform::kWsaEtimedout && e != platform::kWsaEconnreset &&
               e != platform::kWsaEmsgsize) {
      // A socket that was shut down or broke: nothing more will arrive.
      if (e == platform::kWsaEshutdown || e == platform::kWsaEnotsock || e == platform::kWsaEinval) break;
    }
  }
}

}  // namespace velmora::devices
