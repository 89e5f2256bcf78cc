// CSocketUdp: a UDP endpoint with its own receive thread, over the sockets port.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/sockets.h"

namespace velmora::devices {

// Address text resolution: a dotted IPv4 address is used directly ("255.255.255.255"
// is the limited broadcast address); any other text is looked up as a host name and
// its first address used; a name that cannot be resolved yields 255.255.255.255. No
// text means this computer's own host name (its canonical name as the resolver
// reports it).
uint32_t ResolveAddressText(const std::optional<std::string>& text);

class CSocketUdp {
 public:
  // The receive buffer: 1 MiB.
  static constexpr size_t kBufferSize = 1048576;
  // How long one wait of the receive thread lasts before it looks at the running flag.
  static constexpr uint32_t kReceiveWaitMs = 200;

  CSocketUdp();
  virtual ~CSocketUdp();
  CSocketUdp(const CSocketUdp&) = delete;
  CSocketUdp& operator=(const CSocketUdp&) = delete;

  // Closes any previous socket; a new UDP socket (broadcast sending enabled when the
  // flag is set) bound to the resolved local address and port. False when binding
  // fails (the socket then stays open, with no receive thread); otherwise the receive
  // thread runs.
  virtual bool Open(const std::optional<std::string>& localAddress, uint16_t port);
  // Clears the running flag, shuts the socket down in both directions, waits for the
  // receive thread, closes the socket.
  virtual void Close();
  // One datagram to the resolved address; true when the system took more than 0 bytes.
  virtual bool SendTo(const std::optional<std::string>& address, uint16_t port, const uint8_t* bytes,
                      uint32_t length);
  // Called on the receive thread for each datagram of more than 0 bytes.
  virtual int OnReceive(platform::SocketHandle socket, const uint8_t* bytes, uint32_t length);

  // Set by the owner before Open.
  uint8_t broadcast = 0;

  // The bound local address after Open; the sender of the last datagram after each
  // receive (touched by the receive thread only while it runs).
  platform::SocketAddress Address() const { return address_; }
  bool Running() const { return running_; }

 private:
  void ReceiveLoop();

  platform::SocketHandle socket_ = platform::kNoSocket;
  platform::SocketAddress address_;
  std::vector<uint8_t> buffer_;
  std::thread thread_;
  std::atomic<bool> running_{false};
};

}  // namespace velmora::devices
